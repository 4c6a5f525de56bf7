/*
 * Helpers shared by the cash windows: the rule for an employee code box and printing a text
 * receipt through a temporary file.
 */
#include "cashbook/ujanelascaixa.h"

#include "app/ubuscas.h"
#include "app/uimpressao.h"
#include "cashbook/urecibos.h"
#include "common/ufuncoes.h"
#include "data/udm.h"

#include <QFile>
#include <QLineEdit>

Tregracodigo regrafuncionario(QWidget *janela, QLineEdit *codigo, QLineEdit *nome)
{
    Tabela *f = dm().tblfuncion;
    Tregracodigo r;
    // After the lookup dialog, the pick counts only when the employee table is open on a current
    // row with a code; preenche then copies that row's code and name.
    r.busca = [janela, f] {
        Tfrmbuscafunc busca(janela);
        busca.exec();
        return f->isActive() && f->recNo() > 0 && !f->text(QStringLiteral("codigo")).isEmpty();
    };
    r.localiza = [](const QString &texto) { return localizafuncionario(texto); };
    r.preenche = [f, codigo, nome] {
        codigo->setText(f->text(QStringLiteral("codigo")));
        nome->setText(f->text(QStringLiteral("nome")));
    };
    r.limpa = [codigo, nome] {
        codigo->clear();
        nome->clear();
    };
    return r;
}

bool imprimetexto(const QList<QByteArray> &linhas)
{
    const QString arquivo = pastatrabalho() + QStringLiteral("/temp.txt");
    QFile f(arquivo);
    // A failed open or a failed write both report the file as not written and stop before
    // printing.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(arquivorecibo(linhas)) < 0) {
        recusa(naogravou(arquivo));
        return false;
    }
    f.close();
    return imprimeraw(arquivo);
}
