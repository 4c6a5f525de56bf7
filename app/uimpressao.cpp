#include "app/uimpressao.h"

#include "data/udm.h"
#include "data/uescpos.h"
#include "platform/rawprint/escpos.h"
#include "platform/rawprint/raw_job.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

using namespace tesorel::rawprint;

namespace {

bool envia(const QString &impressora, const QString &trabalho, const QByteArray &bytes)
{
    const SendResult r = sendRaw(impressora, trabalho, bytes);
    if (r.ok())
        return true;
    QWidget *pai = QApplication::activeModalWidget();
    QMessageBox::information(pai != nullptr ? pai : QApplication::activeWindow(),
                             QApplication::applicationDisplayName(), r.message);
    return false;
}

QString campoDoPath(const char *campo)
{
    Tdm &d = dm();
    d.tblpath->close();
    d.tblpath->open();
    return d.tblpath->text(QString::fromLatin1(campo));
}

} // namespace

bool imprimeraw(const QString &arquivo)
{
    const QString impressora = campoDoPath("porta_etiquetadora");
    QFile f(arquivo);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    return envia(impressora, documentJobName(), bytes);
}

bool imprimeterminal(const QList<QByteArray> &linhas, const QString &impressora)
{
    const QString nome = impressora.isEmpty() ? campoDoPath("TA_Nome_Impressora_80mm") : impressora;
    return envia(nome, terminalJobName(), terminalJob(linhas));
}

bool imprimeterminal(const QStringList &linhas, const QString &impressora)
{
    const QString nome = impressora.isEmpty() ? campoDoPath("TA_Nome_Impressora_80mm") : impressora;
    return envia(nome, terminalJobName(), terminalJob(linhas));
}

bool imprimecupom(const QStringList &linhas, const QString &impressora, const QString &modelo,
                  bool comCabecalho)
{
    const ReceiptCompany empresa = empresarecibo();
    return imprimeterminal(receiptLines(empresa, modeloimpressora(modelo), comCabecalho, linhas),
                           impressora);
}
