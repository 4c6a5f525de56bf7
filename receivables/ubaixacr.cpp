/*
 * Settles one receivable. abre reads the current title of the receivables table, writes its
 * charges for today and fills the boxes. The user then sets the date, the amount and the form of
 * payment, and btokClick checks, confirms, prints the receipt and writes the settlement. m_titulo
 * is the title that the settlement and the receipt rely on; it is re-read each time the charges
 * are written. m_pix holds the Pix payload shown as a QR code while the amount is positive.
 * quitacaoemmassa settles every marked title of a list with one form of payment.
 */
#include "receivables/ubaixacr.h"

#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/ubuscas.h"
#include "app/uimpressao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/core/terro.h"
#include "platform/report/barcode.h"
#include "platform/ui/formulario.h"
#include "receivables/uformaimpressao.h"
#include "app/ucodigos.h"
#include "receivables/unotacr.h"
#include "receivables/urecibocr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using tesorel::ui::CadeiaFoco;
using tesorel::ui::Caixa;
using tesorel::ui::Campo;
using tesorel::ui::rotulado;

namespace {

double valorde(const Campo *c)
{
    // A box that is empty or holds no amount counts as zero.
    return valordotextoopcional(c->text()).value_or(0);
}

// The QR code as a picture about `lado` pixels wide, whole modules so that a reader finds them.
QPixmap imagemqr(const QString &dados, int lado)
{
    using tesorel::report::Barcode;
    const Barcode qr = Barcode::encode(tesorel::report::Symbology::QrCode, dados);
    // A text that cannot be encoded gives a null pixmap, and the label then shows nothing.
    if (!qr.isValid() || qr.size().width() <= 0)
        return {};
    const int modulos = int(qr.size().width());
    // Worked example: 25 modules and lado 200 give 8 px a module, 200 px in all; 29 modules give 6
    // px each, 174 px. With more modules than lado, each module still gets 1 px, so the picture
    // grows past lado.
    const int px = std::max(1, lado / modulos) * modulos;
    QImage img(px, px, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    qr.paint(p, QRectF(0, 0, px, px));
    p.end();
    return QPixmap::fromImage(img);
}

void abretabela(Tabela *t)
{
    // Closing, then clearing the filter and the index before reopening, lets the combo list every
    // row whatever filter or order was left on the table.
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    t->setIndexName(QString());
    t->open();
}

} // namespace

Tfrmbaixacr::Tfrmbaixacr(QWidget *parent)
    : Tformulario(parent)
{
    setObjectName(QStringLiteral("frmbaixacr"));
    setWindowTitle(QStringLiteral("Quitação de título a receber"));

    // Read-only boxes. Amounts are right-aligned.
    auto leitura = [this](const char *nome, bool direita = false) {
        Campo *c = campoleitura(nome);
        if (direita)
            c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return c;
    };
    edtdata = leitura("edtdata");
    edtcodigo = leitura("edtcodigo");
    edtnome = leitura("edtnome");
    edtdocumento = leitura("edtdocumento");
    edtdescricao = leitura("edtdescricao");
    cbtipocr = new QComboBox(this);
    cbtipocr->setObjectName(QStringLiteral("cbtipocr"));
    cbtipocr->addItems({QStringLiteral("Título / Duplicata"), QStringLiteral("Cheque"),
                        QStringLiteral("Informal")});
    // Shows the title's type only; it is never chosen here.
    cbtipocr->setEnabled(false);
    edtvalor = leitura("edtvalor", true);
    edtvencimento = leitura("edtvencimento");
    edtmultap = leitura("edtmultap", true);
    edtjurosp = leitura("edtjurosp", true);
    edttolerancia = leitura("edttolerancia", true);
    edtatraso = leitura("edtatraso", true);
    edtvljuros = leitura("edtvljuros", true);
    edtvlmulta = leitura("edtvlmulta", true);
    edtvlcorrigido = leitura("edtvlcorrigido", true);
    edtdtatualiza = leitura("edtdtatualiza");
    edtdtpgto = campodata("edtdtpgto");
    edtpgto = campovalor("edtpgto");
    edtforma = campotexto("edtforma", dm().tblcaixa->definition(), "forma");
    edtsaldo = leitura("edtsaldo", true);
    cbnovo = new QCheckBox(QStringLiteral("F3 - Gerar novo título com saldo a pagar"), this);
    cbnovo->setObjectName(QStringLiteral("cbnovo"));
    edtobs = new tesorel::ui::Memo(this);
    edtobs->setObjectName(QStringLiteral("edtobs"));
    edtobs->setMinimumHeight(70);
    // The filter recomputes the balance when the note loses focus (see eventFilter).
    edtobs->installEventFilter(this);
    cbcc = new QComboBox(this);
    cbcc->setObjectName(QStringLiteral("cbcc"));
    cbtipo = new QComboBox(this);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    btatualiza = botao(this, QStringLiteral("F7 - Atualizar cálculo"), "btatualiza");
    btok = botao(this, QStringLiteral("&Quitar"), "btok");
    btvolta = botao(this, QStringLiteral("ESC - Voltar"), "btvolta");
    for (QPushButton *b : {btatualiza, btok, btvolta})
        b->setMinimumSize(150, 32);

    lblpix = new QLabel(this);
    lblpix->setObjectName(QStringLiteral("lblpix"));
    lblpix->setAlignment(Qt::AlignCenter);
    lblpix->setWordWrap(true);
    lblpix->setMinimumSize(200, 200);
    // Stays hidden until there is a Pix code or a Pix error to show.
    lblpix->hide();

    auto *titulo = cabecalho(this, QStringLiteral("Quitação de título a receber"));

    auto *grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(4);
    for (int c = 0; c < 4; ++c)
        grade->setColumnStretch(c, 1);
    auto *cliente = new QWidget(this);
    auto *hc = new QHBoxLayout(cliente);
    hc->setContentsMargins(0, 0, 0, 0);
    edtcodigo->setMaximumWidth(90);
    hc->addWidget(edtcodigo);
    hc->addWidget(edtnome, 1);
    poe(grade, this, QStringLiteral("Data"), edtdata, 0, 0);
    poe(grade, this, QStringLiteral("Cliente devedor"), cliente, 0, 1, 3);
    poe(grade, this, QStringLiteral("Documento"), edtdocumento, 1, 0);
    poe(grade, this, QStringLiteral("Descrição do título"), edtdescricao, 1, 1, 2);
    poe(grade, this, QStringLiteral("Tipo de título"), cbtipocr, 1, 3);
    poe(grade, this, QStringLiteral("Vlr nominal R$"), edtvalor, 2, 0);
    poe(grade, this, QStringLiteral("Vencimento"), edtvencimento, 2, 1);
    poe(grade, this, QStringLiteral("Multa %"), edtmultap, 2, 2);
    poe(grade, this, QStringLiteral("Juros de Mora%"), edtjurosp, 2, 3);
    poe(grade, this, QStringLiteral("Tolerância em dias"), edttolerancia, 3, 0);
    poe(grade, this, QStringLiteral("Atraso em dias"), edtatraso, 3, 1);
    poe(grade, this, QStringLiteral("Valor dos juros R$"), edtvljuros, 3, 2);
    poe(grade, this, QStringLiteral("Valor da multa R$"), edtvlmulta, 3, 3);
    poe(grade, this, QStringLiteral("Valor corrigido R$"), edtvlcorrigido, 4, 0);
    poe(grade, this, QStringLiteral("Data da última atulalização"), edtdtatualiza, 4, 1);
    auto *linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    grade->addWidget(linha, 5, 0, 1, 4);
    poe(grade, this, QStringLiteral("Data do pagamento"), edtdtpgto, 6, 0);
    poe(grade, this, QStringLiteral("Valor do pagamento R$"), edtpgto, 6, 1);
    poe(grade, this, QStringLiteral("F5 - Forma de pagamento"), edtforma, 6, 2);
    poe(grade, this, QStringLiteral("Descontos / Saldo pendente R$"), edtsaldo, 6, 3);
    grade->addWidget(cbnovo, 7, 0, 1, 2);
    poe(grade, this, QStringLiteral("F6 - Centro de Custo"), cbcc, 7, 2);
    poe(grade, this, QStringLiteral("F8 - Caixa conta "), cbtipo, 7, 3);
    grade->addWidget(rotulado(this, QStringLiteral("F2 - Informações complementares"), edtobs), 8,
                     0, 1, 3);
    grade->addWidget(lblpix, 8, 3);
    grade->setRowStretch(8, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btatualiza);
    botoes->addStretch();
    botoes->addWidget(btok);
    botoes->addWidget(btvolta);
    auto *moldura = new QVBoxLayout(this);
    moldura->addWidget(titulo);
    moldura->addLayout(grade, 1);
    moldura->addLayout(botoes);
    resize(900, 560);

    // --- Keys
    // -------------------------------------------------------------------------------------
    cadeia->adiciona({edtdtpgto, edtpgto, edtforma, cbnovo, cbtipo, cbcc});
    // Enter on the form of payment or on the check box recomputes the balance and settles. Enter
    // on the cost centre settles directly.
    auto quita = [this] {
        calculasaldo();
        btokClick();
    };
    cadeia->aoEnter(edtforma, quita);
    cadeia->aoEnter(cbnovo, quita);
    cadeia->aoEnter(cbcc, [this] { btokClick(); });
    connect(edtdtpgto, &Campo::saida, this, &Tfrmbaixacr::edtdtpgtoExit);
    connect(edtpgto, &Campo::saida, this, &Tfrmbaixacr::calculasaldo);
    // Any change to the amount or the document redraws the QR code at once, keystroke by
    // keystroke.
    connect(edtpgto, &QLineEdit::textChanged, this, &Tfrmbaixacr::atualizapix);
    connect(edtdocumento, &QLineEdit::textChanged, this, &Tfrmbaixacr::atualizapix);
    connect(edtforma, &Campo::saida, this, &Tfrmbaixacr::calculasaldo);
    abreaoentrar(cbtipo);
    abreaoentrar(cbcc);

    connect(btatualiza, &QPushButton::clicked, this, &Tfrmbaixacr::btatualizaClick);
    connect(btok, &QPushButton::clicked, this, &Tfrmbaixacr::btokClick);
    connect(btvolta, &QPushButton::clicked, this, &QDialog::reject);
}

// --- Opening ------------------------------------------------------------------------------------

void Tfrmbaixacr::abre()
{
    Tdm &d = dm();
    Tabela *cr = d.tblcr;
    // Must come before btatualizaClick, which computes from m_titulo.
    m_titulo = titulodaquitacao(cr);

    abretabela(d.tblcontas);
    preenchecodigos(cbtipo, d.tblcontas);
    // Reopened so that the default cash account is read as it stands now.
    d.tblsistema->close();
    d.tblsistema->open();
    // Uses the title's own account, else the system's default. A negative result from itemdocodigo
    // selects the first item.
    const QVariant conta = cr->isNull(QStringLiteral("conta"))
                               ? d.tblsistema->value(QStringLiteral("contacaixa"))
                               : cr->value(QStringLiteral("conta"));
    cbtipo->setCurrentIndex(conta.isNull() ? 0 : qMax(0, itemdocodigo(cbtipo, conta.toLongLong())));

    abretabela(d.tblcc);
    preenchecodigos(cbcc, d.tblcc);
    cbcc->setCurrentIndex(
        cr->isNull(QStringLiteral("cc"))
            ? 0
            : qMax(0, itemdocodigo(cbcc, cr->value(QStringLiteral("cc")).toLongLong())));

    // The date is set before btatualizaClick, because datapagamento reads it from this box.
    edtdtpgto->setText(datatexto(hoje()));
    edtsaldo->setText(formatavalor(0));
    btatualizaClick();

    // Loads the note kept under the title's number.
    edtobs->setPlainText(lenotacr(m_titulo.nro));
    edtforma->setText(QStringLiteral("DINHEIRO"));
    CadeiaFoco::vai(edtdtpgto);
}

void Tfrmbaixacr::mostratitulo()
{
    Tabela *t = dm().tblcr;
    // Pairs each read-only box with the table field it shows.
    const struct {
        Campo *caixa;
        const char *campo;
    } caixas[] = {{edtdata, "data"},
                  {edtcodigo, "codigo"},
                  {edtnome, "nome"},
                  {edtdocumento, "documento"},
                  {edtdescricao, "descricao"},
                  {edtvalor, "valor"},
                  {edtvencimento, "vencimento"},
                  {edtmultap, "multap"},
                  {edtjurosp, "jurop"},
                  {edttolerancia, "tolerancia"},
                  {edtatraso, "atraso"},
                  {edtvljuros, "juro"},
                  {edtvlmulta, "multa"},
                  {edtvlcorrigido, "corrigido"},
                  {edtdtatualiza, "dtatualizacao"}};
    for (const auto &c : caixas)
        c.caixa->setText(t->text(QString::fromLatin1(c.campo)));
    const int tipo = int(t->value(QStringLiteral("tipo")).toLongLong());
    // A type outside the combo's items shows the first one.
    cbtipocr->setCurrentIndex(tipo >= 0 && tipo < cbtipocr->count() ? tipo : 0);
}

// --- The computation ----------------------------------------------------------------------------

QDate Tfrmbaixacr::datapagamento()
{
    // An invalid date in the box is replaced by today's date, so the box and the value returned
    // agree.
    if (!datavalida(edtdtpgto->text()))
        edtdtpgto->setText(datatexto(hoje()));
    return textoparadata(edtdtpgto->text()).value_or(hoje());
}

void Tfrmbaixacr::btatualizaClick()
{
    const QDate pagamento = datapagamento();
    // Suggests the amount due on the payment date and resets the balance to zero.
    const Tsugestao s = sugestaodequitacao(m_titulo, pagamento);
    edtpgto->setText(formatavalor(s.pagamento));
    edtsaldo->setText(formatavalor(0));
    try {
        // Writes the interest and the fine for that date onto the title. A refusal other than a
        // conflict is only shown; the boxes are still refilled from the table.
        gravaencargos(m_titulo.nro, s.juro, s.multa, pagamento);
        // The title as it now stands is what the settlement relies on.
        m_titulo = titulodaquitacao(dm().tblcr);
    } catch (const Tconflito &e) {
        // Settled, voided or gone at another workstation: nothing to settle here.
        recusa(e.mensagem());
        // Queued so the window closes after the current call, such as abre, has returned, rather
        // than in the middle of it.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
    mostratitulo();
}

void Tfrmbaixacr::edtdtpgtoExit()
{
    // Leaving the date only suggests a new amount. The charges on the title and the boxes above
    // stay as last written until F7.
    const Tsugestao s = sugestaodequitacao(m_titulo, datapagamento());
    edtpgto->setText(formatavalor(s.pagamento));
    edtsaldo->setText(formatavalor(0));
}

void Tfrmbaixacr::calculasaldo()
{
    // A text that is no amount stays as typed, for the box to refuse.
    const auto recebido = edtpgto->valor();
    if (!recebido)
        return;
    // Rewrites the amount in its standard format.
    edtpgto->setValor(*recebido);
    // The balance is measured against the corrected value as shown, that is, as last written by
    // btatualizaClick.
    edtsaldo->setText(formatavalor(saldodaquitacao(valorde(edtvlcorrigido), *recebido)));
}

// --- Keys ---------------------------------------------------------------------------------------

bool Tfrmbaixacr::teclafuncao(int key, Qt::KeyboardModifiers)
{
    // Returns true for the keys handled here, so that other keys go on to their default handling.
    switch (key) {
    case Qt::Key_F2:
        CadeiaFoco::vai(edtobs);
        return true;
    case Qt::Key_F3:
        cbnovo->toggle();
        return true;
    case Qt::Key_F5:
        escolheforma();
        return true;
    case Qt::Key_F6:
        CadeiaFoco::vai(cbcc);
        return true;
    case Qt::Key_F7:
        btatualizaClick();
        return true;
    case Qt::Key_F8:
        CadeiaFoco::vai(cbtipo);
        return true;
    default:
        return false;
    }
}

void Tfrmbaixacr::esc()
{
    // Esc in the note goes back to the form of payment.
    if (focusWidget() == edtobs) {
        CadeiaFoco::vai(edtforma);
        return;
    }
    reject();
}

bool Tfrmbaixacr::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the note normalises the date and recomputes the balance. The event still goes on to
    // the base filter.
    if (watched == edtobs && event->type() == QEvent::FocusOut) {
        datapagamento();
        calculasaldo();
    }
    return Tformulario::eventFilter(watched, event);
}

void Tfrmbaixacr::escolheforma()
{
    // The search's result is not checked; the form comes from the current row of the forms table.
    // A closed table, no row or an empty description leaves the box as it was.
    Tfrmbuscaforma f(this);
    f.exec();
    Tabela *t = dm().tblformas;
    if (t->isActive() && t->recNo() > 0 && !t->text(QStringLiteral("descricao")).isEmpty())
        edtforma->setText(t->text(QStringLiteral("descricao")));
}

void Tfrmbaixacr::atualizapix()
{
    // Cleared first, so that an old code never stays up beside a new amount or an error.
    m_pix.clear();
    lblpix->clear();
    const auto valor = edtpgto->valor();
    try {
        // No amount yet: no code, rather than one that lets the payer choose it.
        if (valor && *valor > 0)
            m_pix = pixdotitulo(*valor, edtdocumento->text());
    } catch (const Terro &e) {
        // A Pix error is shown in the label in place of the code.
        lblpix->setText(e.mensagem());
        lblpix->show();
        return;
    }
    lblpix->setVisible(!m_pix.isEmpty());
    if (!m_pix.isEmpty()) {
        lblpix->setPixmap(imagemqr(m_pix, 200));
        lblpix->setToolTip(QStringLiteral("Pix de R$ ") + formatavalor(*valor).trimmed());
    }
}

// --- Settling -----------------------------------------------------------------------------------

bool Tfrmbaixacr::imprimerecibo()
{
    // Returns whether a receipt was printed. If the user chooses no printing, nothing is printed
    // and this returns false.
    const int forma = formaimpressao(this);
    if (forma == Tfrmformaimpressao::nenhuma)
        return false;
    Tabela *t = dm().tblcr;
    Trecibocr r;
    r.codigo = edtcodigo->text();
    r.nome = edtnome->text();
    r.descricao = edtdescricao->text();
    r.documento = edtdocumento->text();
    // Dates, value and tolerance come from m_titulo. The delay, interest and fine come from the
    // table's current row. The corrected value comes from its box.
    r.data = m_titulo.data;
    r.vencimento = m_titulo.vencimento;
    r.pagamento = datapagamento();
    r.valor = m_titulo.valor;
    r.recebido = edtpgto->text();
    r.atraso = int(t->value(QStringLiteral("atraso")).toLongLong());
    r.juro = t->value(QStringLiteral("juro")).toDouble();
    r.multa = t->value(QStringLiteral("multa")).toDouble();
    r.tolerancia = m_titulo.tolerancia;
    r.corrigido = valorde(edtvlcorrigido);
    r.forma = edtforma->text();
    // Paid: the receipt asks for nothing more. A Pix payment carries its proof; with the Pix
    // settings wrong the receipt goes without it, and says so, rather than keep the customer
    // waiting.
    if (formapix(r.forma)) {
        const Tpixdocumento p = pixdocumento();
        if (p.pix)
            r.pix = comprovantepix(*p.pix, r.documento);
        else if (!p.aviso.isEmpty())
            exibealerta(p.aviso + QStringLiteral(" O recibo sai sem os dados do Pix !"), 0);
    }
    // Printed as a report, and the report's own result is returned.
    if (forma == Tfrmformaimpressao::windows)
        return imprimerelatorio(
            Tqrrecibocr(QStringLiteral("RECIBO DE PAGAMENTO DE TÍTULO"), hoje(), memorecibo(r)));
    const QList<QByteArray> linhas =
        cupomrecibo(forma == Tfrmformaimpressao::colunas40 ? recibo40(r) : recibo80(r), QString());
    bool impresso = false;
    // Prints at least once and again each time the user says yes. The result is true if any of the
    // attempts printed.
    do {
        impresso = imprimeterminal(linhas, QString()) || impresso;
    } while (exibealerta(QStringLiteral("Imprimir novamente ?!"), 1));
    return impresso;
}

void Tfrmbaixacr::btokClick()
{
    // When the amount is refused, the settlement stops here.
    const auto recebido = edtpgto->confere();
    if (!recebido)
        return;
    // Brings the balance box up to date before it is read into q.
    calculasaldo();
    Tquitacao q = m_titulo;
    q.pagamento = datapagamento();
    q.recebido = *recebido;
    q.forma = edtforma->text();
    q.saldo = valorde(edtsaldo);
    q.novotitulo = cbnovo->isChecked();
    // A negative code from the list leaves q.cc as it is. The account below works the same way.
    if (const int cc = codigodalista(cbcc->currentText()); cc >= 0)
        q.cc = cc;
    if (const int conta = codigodalista(cbtipo->currentText()); conta >= 0)
        q.conta = conta;
    q.obs = textodanota(edtobs->toPlainText());

    try {
        // Throws Terro with the reason the settlement is refused, and the window stays open.
        conferequitacao(q);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return;
    }
    if (!confirma(QStringLiteral("O título será quitado por R$ ") +
                  formatavalor(q.recebido).trimmed() + QStringLiteral(" ?!")))
        return;
    // No receipt for a title another workstation settled meanwhile.
    if (!crainda(q)) {
        recusa(conflitotitulo());
        // The window closes, since this title can no longer be settled here.
        reject();
        return;
    }
    // The receipt comes before the rows are written, as the customer waits at the counter.
    const bool impresso = imprimerecibo();
    Tquitado r;
    try {
        r = quitacr(q);
    } catch (const Tconflito &e) {
        QApplication::beep();
        exibealerta2(QStringLiteral("A quitação não foi gravada !"),
                     impresso ? QStringLiteral("O recibo impresso não tem validade: descarte-o.")
                              : e.mensagem(),
                     impresso ? std::optional<QStringList>(QStringList{e.mensagem()})
                              : std::nullopt,
                     0);
        reject();
        return;
    } catch (const Terro &e) {
        // Any other failure keeps the window open, so the settlement can be tried again.
        QApplication::beep();
        if (impresso)
            exibealerta2(QStringLiteral("A quitação não foi gravada !"),
                         QStringLiteral("O recibo impresso não tem validade: descarte-o."),
                         QStringList{e.mensagem()}, 0);
        else
            exibealerta2(QStringLiteral("A quitação não foi gravada !"), e.mensagem(), std::nullopt,
                         0);
        return;
    }
    // The warnings from writing the settlement are shown one by one before the window closes as
    // accepted.
    for (const QString &a : std::as_const(r.avisos))
        recusa(a);
    accept();
}

// --- Marked titles ------------------------------------------------------------------------------

void quitacaoemmassa(QWidget *pai, Tabela *lista)
{
    try {
        // Totals the marked titles. The same totals are passed on to quitamarcados, and a Terro
        // here is shown like any other.
        const Tmarcados m = totalmarcados(lista);
        if (!confirma(QStringLiteral("Quitação de títulos em massa no valor de R$ ") +
                      formatavalor(m.total).trimmed() + QStringLiteral(". Confirma ?!")))
            return;
        Tfrmbuscaforma f(pai);
        f.exec();
        Tabela *formas = dm().tblformas;
        const QString forma = formas->isActive() && formas->recNo() > 0
                                  ? formas->text(QStringLiteral("descricao"))
                                  : QString();
        // A cancelled search or a form with no description settles nothing.
        if (forma.isEmpty())
            return;
        // A count of zero settled titles is reported as a failure.
        if (quitamarcados(lista, forma, &m) == 0)
            recusa(QStringLiteral("Não foi possível executar o script para quitação. Contacte o "
                                  "suporte QEL relatando este inconveniente !"));
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
}
