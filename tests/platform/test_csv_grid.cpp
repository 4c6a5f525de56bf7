/*
 * Checks the CSV export of a table view and the file dialogs behind it, then the saving and
 * restoring of a grid's column layout. The export tests drive modal dialogs through the test
 * support: respondeNome fills the save dialog's name field and teste::respondeTeclas answers later
 * prompts by key. Each test then reads the written file and the recorded dialogs and messages. The
 * layout tests build a window around a QTableView and let HeaderLayoutKeeper save a user's
 * arrangement when the window closes. A later window gets that arrangement back only from an
 * intact file made for the same columns, and the Grade fixture removes the file before each test.
 */
#include "app/uexportacsv.h"
#include "platform/ui/csv_export.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/header_layout.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tesorel::ui;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// unequal to any expected content that is not empty.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes over any earlier content. A failed ASSERT_TRUE here returns from this helper
// only, not from the calling test.
void grava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Three rows under three titled columns. The texts hold accented letters, a euro sign, an embedded
// CR LF and an empty cell, so the encoding, the line-break handling and empty values all show in
// the export.
std::unique_ptr<QStandardItemModel> modeloContas()
{
    auto m = std::make_unique<QStandardItemModel>(0, 3);
    m->setHorizontalHeaderLabels(
        {QStringLiteral("Descrição"), QStringLiteral("Valor R$"), QStringLiteral("Forma")});
    const QList<QStringList> linhas = {
        {QStringLiteral("Conceição; aluguel"), QStringLiteral("1.234,56"),
         QStringLiteral("Dinheiro")},
        {QStringLiteral("Nota de\r\nduas linhas"), QStringLiteral("0,00"), QString()},
        {QStringLiteral("Preço € alto"), QStringLiteral("-10,00"), QStringLiteral("Cheque")},
    };
    for (const QStringList &l : linhas) {
        QList<QStandardItem *> itens;
        for (const QString &t : l)
            itens << new QStandardItem(t);
        m->appendRow(itens);
    }
    return m;
}

// Expected export of modeloContas: the texts in Cp1252, with every value followed by ";", the last
// one of a row included. Rows end in CR LF, and the CR LF inside "Nota de\r\nduas linhas" becomes
// one space.
const QByteArray csvContas = "Descri\xE7\xE3o;Valor R$;Forma;\r\n"
                             "Concei\xE7\xE3o; aluguel;1.234,56;Dinheiro;\r\n"
                             "Nota de duas linhas;0,00;;\r\n"
                             "Pre\xE7o \x80 alto;-10,00;Cheque;\r\n";

// The save dialog answered with a full path typed in its name field.
void respondeNome(const QString &caminho, QString *titulo = nullptr, QString *pasta = nullptr,
                  QStringList *filtros = nullptr)
{
    // The lambda gets the dialog that is shown and copies the out-pointers by value, so the
    // strings they point to must live until the dialog is answered. Each one is filled only when
    // it is given.
    teste::responde([=](QWidget *w) {
        auto *d = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(d, nullptr) << "not a file dialog: " << w->metaObject()->className();
        if (titulo != nullptr)
            *titulo = d->windowTitle();
        if (pasta != nullptr)
            *pasta = d->directory().absolutePath();
        if (filtros != nullptr)
            *filtros = d->nameFilters();
        // "fileNameEdit" is the object name of the name field in Qt's widget-based file dialog.
        // Return then accepts the full path typed there.
        auto *nome = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nome, nullptr);
        nome->setFocus();
        nome->clear();
        nome->setText(caminho);
        QTest::keyClick(nome, Qt::Key_Return);
    });
}

// Each test gets a fresh temporary folder under the working directory, removed with its files when
// the fixture ends. SetUp stops the test if the folder could not be made, and clears what the
// dialog support recorded earlier.
class Csv : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pasta.isValid());
        teste::limpaDialogos();
    }
    QTemporaryDir m_pasta{QDir::current().filePath(QStringLiteral("csvXXXXXX"))};
};

TEST_F(Csv, ContentIsTitlesThenRowsEachValueFollowedBySemicolonInCp1252)
{
    auto m = modeloContas();
    EXPECT_EQ(csvContent(*m), csvContas);
    // Column indices pick the columns and their order: {2, 0} puts Forma first and Descrição
    // second and leaves Valor R$ out.
    EXPECT_EQ(csvContent(*m, {2, 0}), QByteArray("Forma;Descri\xE7\xE3o;\r\n"
                                                 "Dinheiro;Concei\xE7\xE3o; aluguel;\r\n"
                                                 ";Nota de duas linhas;\r\n"
                                                 "Cheque;Pre\xE7o \x80 alto;\r\n"));
    QStandardItemModel vazio(0, 0);
    // A model with no columns and no rows still yields one line, the empty title row with its CR
    // LF.
    EXPECT_EQ(csvContent(vazio), QByteArray("\r\n"));
}

TEST_F(Csv, GridExportAsksTheNameAppendsCsvAndSaysWhereItWent)
{
    auto m = modeloContas();
    QTableView grade;
    grade.setModel(m.get());
    grade.show();
    const QString escolhido = m_pasta.filePath(QStringLiteral("contas"));
    QString titulo, pasta;
    QStringList filtros;
    // The save dialog gets a name without an extension. The queued Return answers the message that
    // follows the export.
    respondeNome(escolhido, &titulo, &pasta, &filtros);
    teste::respondeTeclas({Qt::Key_Return});
    const QString antes = QDir::currentPath();
    exportacsv(&grade);

    // The export must leave the working directory as it found it, even though a file dialog was
    // shown.
    EXPECT_EQ(QDir::currentPath(), antes);
    EXPECT_EQ(titulo, QStringLiteral("Salvar arquivo..."));
    EXPECT_EQ(pasta, QDir(desktopFolder()).absolutePath());
    EXPECT_EQ(filtros, QStringList{QStringLiteral("Arquivos CSV (*.CSV)")});
    EXPECT_EQ(le(escolhido + QStringLiteral(".csv")), csvContas);
    EXPECT_FALSE(QFile::exists(escolhido));
    // Two messages are seen, and the second one announces where the file went.
    ASSERT_EQ(teste::mensagensVistas().size(), 2);
    EXPECT_EQ(teste::mensagensVistas().at(1), QStringLiteral("Os dados foram exportados para ") +
                                                  escolhido + QStringLiteral(".csv"));

    // ".csv" is appended even when the name already ends in it; the grid's own column order
    // and hidden columns are what is exported.
    grade.horizontalHeader()->moveSection(2, 0);
    grade.setColumnHidden(1, true);
    // The result lands in contas.csv.csv, apart from the first export's file.
    respondeNome(escolhido + QStringLiteral(".csv"));
    teste::respondeTeclas({Qt::Key_Return});
    exportacsv(&grade);
    EXPECT_EQ(le(escolhido + QStringLiteral(".csv.csv")),
              QByteArray("Forma;Descri\xE7\xE3o;\r\nDinheiro;Concei\xE7\xE3o; aluguel;\r\n"
                         ";Nota de duas linhas;\r\nCheque;Pre\xE7o \x80 alto;\r\n"));
}

TEST_F(Csv, CancellingWritesNothingEvenAfterAnEarlierExport)
{
    auto m = modeloContas();
    QTableView grade;
    grade.setModel(m.get());
    const QString escolhido = m_pasta.filePath(QStringLiteral("primeiro"));
    respondeNome(escolhido);
    teste::respondeTeclas({Qt::Key_Return});
    exportacsv(&grade);
    ASSERT_EQ(le(escolhido + QStringLiteral(".csv")), csvContas);

    // A changed cell makes any write during the cancelled export show up as different content in
    // primeiro.csv.
    m->item(0, 1)->setText(QStringLiteral("9,99"));
    teste::limpaDialogos();
    // No name is queued, only Escape, so the save dialog itself is cancelled.
    teste::respondeTeclas({Qt::Key_Escape});
    exportacsv(&grade);
    EXPECT_EQ(teste::dialogosVistos().size(), 1); // the dialog only: no message
    EXPECT_EQ(le(escolhido + QStringLiteral(".csv")), csvContas);
    // The folder must hold only the first export's file, with no file created under any other
    // name.
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("primeiro.csv")});
}

TEST_F(Csv, FileThatCannotBeWrittenIsReportedNotAnnounced)
{
    auto m = modeloContas();
    QTableView grade;
    grade.setModel(m.get());
    // The subfolders "nao/existe" are never created, so opening the file for writing fails.
    const QString escolhido = m_pasta.filePath(QStringLiteral("nao/existe/contas"));
    respondeNome(escolhido);
    teste::respondeTeclas({Qt::Key_Return});
    exportacsv(&grade);
    ASSERT_EQ(teste::mensagensVistas().size(), 2);
    // The failure message names the path with ".csv" appended and ends in " !". It takes the place
    // of the announcement.
    EXPECT_EQ(teste::mensagensVistas().at(1), QStringLiteral("Não foi possível gravar o arquivo ") +
                                                  escolhido + QStringLiteral(".csv !"));
}

TEST_F(Csv, DialogsKeepTheirFilterAndRestoreTheWorkingFolder)
{
    // One FileDialogs object is used for every call, so a filter given in one call can be seen to
    // carry over into the next.
    FileDialogs d;
    QStringList filtros;
    QString pasta;
    const QString antes = QDir::currentPath();

    // Before any filter was given, the save dialog offers XML files; a suggested name is preset.
    teste::responde([&](QWidget *w) {
        auto *fd = qobject_cast<QFileDialog *>(w);
        filtros = fd->nameFilters();
        pasta = fd->directory().absolutePath();
        EXPECT_EQ(fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("nota.xml"));
        // The working directory is changed from inside the dialog, to check that
        // escolhearquivosalvar puts it back afterwards.
        QDir::setCurrent(m_pasta.path()); // as a platform dialog might
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    // Cancelling gives an empty path. A suggested name without a folder opens the dialog in the
    // working directory.
    EXPECT_EQ(d.escolhearquivosalvar(QStringLiteral("nota.xml"), QString()), QString());
    EXPECT_EQ(filtros, QStringList{QStringLiteral("Arquivos XML (*.XML)")});
    EXPECT_EQ(pasta, antes);
    EXPECT_EQ(QDir::currentPath(), antes);

    respondeNome(m_pasta.filePath(QStringLiteral("a")));
    // A filter written as "description|patterns" is shown as "description (patterns)", with ";"
    // between patterns turned into a space: "Textos|*.txt;*.log" becomes "Textos (*.txt *.log)".
    EXPECT_EQ(d.escolhearquivosalvar(QString(), QStringLiteral("Textos|*.txt;*.log")),
              m_pasta.filePath(QStringLiteral("a")));
    respondeNome(m_pasta.filePath(QStringLiteral("b")), nullptr, nullptr, &filtros);
    // An empty filter keeps the one given in the previous call rather than going back to XML.
    EXPECT_EQ(d.escolhearquivosalvar(QString(), QString()), m_pasta.filePath(QStringLiteral("b")));
    EXPECT_EQ(filtros, QStringList{QStringLiteral("Textos (*.txt *.log)")});

    // The picture dialog: bitmaps until told otherwise, only existing files.
    grava(m_pasta.filePath(QStringLiteral("logo.bmp")), "BM");
    respondeNome(m_pasta.filePath(QStringLiteral("logo.bmp")), nullptr, nullptr, &filtros);
    EXPECT_EQ(d.escolheimagem(QString(), QString()), m_pasta.filePath(QStringLiteral("logo.bmp")));
    EXPECT_EQ(filtros, QStringList{QStringLiteral("Bitmaps (*.bmp)")});
    teste::responde([&](QWidget *w) {
        auto *fd = qobject_cast<QFileDialog *>(w);
        filtros = fd->nameFilters();
        pasta = fd->directory().absolutePath();
        teste::enviaTecla(w, Qt::Key_Escape);
    });
    // The suggested path decides the folder the dialog opens in. Each description and pattern pair
    // of the filter becomes one entry, in the order given.
    EXPECT_EQ(d.escolheimagem(m_pasta.filePath(QStringLiteral("foto.jpg")),
                              QStringLiteral("JPEG|*.jpg|Bitmaps|*.bmp")),
              QString());
    EXPECT_EQ(filtros,
              (QStringList{QStringLiteral("JPEG (*.jpg)"), QStringLiteral("Bitmaps (*.bmp)")}));
    EXPECT_EQ(pasta, m_pasta.path());
    EXPECT_EQ(QDir::currentPath(), antes);
}

// --- Grid layouts -------------------------------------------------------------------------------

struct Janela {
    // The window's layout holds the view, so the window owns and deletes it. The model gets the
    // given titles and one row. With comModelo false the view has no model and so no header
    // sections. Members are destroyed in reverse order, so the window and its view go before the
    // model they show.
    explicit Janela(const QStringList &colunas, bool comModelo = true)
    {
        modelo.setHorizontalHeaderLabels(colunas);
        modelo.appendRow(new QStandardItem(QStringLiteral("x")));
        auto *l = new QVBoxLayout(&janela);
        grade = new QTableView;
        l->addWidget(grade);
        if (comModelo)
            grade->setModel(&modelo);
    }
    QHeaderView *cabecalho() const { return grade->horizontalHeader(); }
    QStandardItemModel modelo;
    QWidget janela;
    QTableView *grade;
};

const QStringList colunas = {QStringLiteral("Data"), QStringLiteral("Descrição"),
                             QStringLiteral("Valor R$"), QStringLiteral("Forma")};

class Grade : public ::testing::Test {
protected:
    // Removes a layout file left by an earlier test, then records the width a fresh header gives
    // each column so esperaPadrao can compare against it.
    void SetUp() override
    {
        QFile::remove(arquivo);
        Janela padrao(colunas);
        for (int s = 0; s < colunas.size(); ++s)
            larguraPadrao << padrao.cabecalho()->sectionSize(s);
    }
    // The layout a user made: widened, moved and hidden columns.
    void arruma(QHeaderView *h)
    {
        // Width 321, logical column 3 moved to the first visual place and column 2 hidden: three
        // changes a default layout never has, so each one can be checked after a restore.
        h->resizeSection(1, 321);
        h->moveSection(3, 0);
        h->hideSection(2);
    }
    void esperaArrumado(QHeaderView *h)
    {
        EXPECT_EQ(h->sectionSize(1), 321);
        EXPECT_EQ(h->visualIndex(3), 0);
        EXPECT_TRUE(h->isSectionHidden(2));
    }
    void esperaPadrao(QHeaderView *h)
    {
        for (int s = 0; s < colunas.size(); ++s) {
            EXPECT_EQ(h->visualIndex(s), s);
            EXPECT_FALSE(h->isSectionHidden(s));
            EXPECT_EQ(h->sectionSize(s), larguraPadrao.value(s));
        }
    }
    // The keeper must report a finished restore before the layout changes, since it saves nothing
    // before its first restore. Closing the window writes the file.
    void salvaArrumado()
    {
        Janela j(colunas);
        j.janela.show();
        HeaderLayoutKeeper k(j.cabecalho(), arquivo, &j.janela);
        ASSERT_TRUE(k.restoreDone());
        arruma(j.cabecalho());
        j.janela.close();
        ASSERT_TRUE(QFile::exists(arquivo));
    }
    const QString arquivo = QStringLiteral("gridteste.cnf");
    QList<int> larguraPadrao;
};

TEST_F(Grade, LayoutSavedOnCloseComesBackOnCreation)
{
    salvaArrumado();
    Janela j(colunas);
    HeaderLayoutKeeper k(j.cabecalho(), arquivo, &j.janela);
    EXPECT_TRUE(k.restoredFromFile());
    esperaArrumado(j.cabecalho());
    // The relative file name is resolved against the working directory.
    EXPECT_EQ(k.path(), QDir::current().absoluteFilePath(arquivo));
}

TEST_F(Grade, MissingDamagedOrForeignFilesGiveTheDefaultColumns)
{
    {
        Janela j(colunas);
        HeaderLayoutKeeper k(j.cabecalho(), arquivo, &j.janela);
        EXPECT_FALSE(k.restoredFromFile());
        esperaPadrao(j.cabecalho());
    }
    salvaArrumado();
    const QByteArray bom = le(arquivo);

    // The file is truncated at half, cut to six bytes, replaced by unrelated text, emptied, or
    // left valid with extra bytes after it. Each version must leave every column at its default.
    const QList<QByteArray> estragados = {bom.left(bom.size() / 2), bom.left(6),
                                          QByteArray("lixo qualquer"), QByteArray(),
                                          bom + QByteArray("a mais")};
    for (const QByteArray &e : estragados) {
        grava(arquivo, e);
        Janela j(colunas);
        HeaderLayoutKeeper k(j.cabecalho(), arquivo, &j.janela);
        EXPECT_FALSE(k.restoredFromFile()) << e.size();
        esperaPadrao(j.cabecalho());
    }

    // Made for other columns (one renamed; one more): the defaults, and the file is rewritten for
    // the new columns when the window closes.
    for (const QStringList &outras :
         {QStringList{QStringLiteral("Data"), QStringLiteral("Histórico"),
                      QStringLiteral("Valor R$"), QStringLiteral("Forma")},
          colunas + QStringList{QStringLiteral("Filial")}}) {
        // The intact saved file is put back before each column set, so the column mismatch is the
        // only reason for the rejection.
        grava(arquivo, bom);
        Janela j(outras);
        HeaderLayoutKeeper k(j.cabecalho(), arquivo, &j.janela);
        EXPECT_FALSE(k.restoredFromFile());
        for (int s = 0; s < outras.size(); ++s) {
            EXPECT_EQ(j.cabecalho()->visualIndex(s), s);
            EXPECT_FALSE(j.cabecalho()->isSectionHidden(s));
        }
    }
}

TEST_F(Grade, NothingIsSavedBeforeTheFirstRestore)
{
    salvaArrumado();
    const QByteArray salvo = le(arquivo);

    // The grid gets its columns only after the window was built, and is closed before that.
    {
        // With no model, the header has no sections to restore into when the keeper is made.
        Janela j(colunas, false);
        j.janela.show();
        HeaderLayoutKeeper k(j.cabecalho(), arquivo, &j.janela);
        EXPECT_FALSE(k.restoreDone());
        // save() returns false until a restore has happened, so closing this window must not
        // overwrite the saved layout.
        EXPECT_FALSE(k.save());
        j.janela.close();
    }
    EXPECT_EQ(le(arquivo), salvo);

    // When the columns come, the layout comes with them.
    Janela j(colunas, false);
    j.janela.show();
    HeaderLayoutKeeper k(j.cabecalho(), arquivo, &j.janela);
    // The model is set only after the keeper exists, so the header gets its sections later. The
    // test lets events run for up to 2000 ms until the restore is reported.
    j.grade->setModel(&j.modelo);
    EXPECT_TRUE(QTest::qWaitFor([&] { return k.restoreDone(); }, 2000));
    EXPECT_TRUE(k.restoredFromFile());
    esperaArrumado(j.cabecalho());
}

} // namespace
