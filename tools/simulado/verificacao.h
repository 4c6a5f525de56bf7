#pragma once

// What the drill checks on the book once its workstations have stopped: no title or bill settled
// twice, every settled one holding exactly the rows its settlement wrote and no row of money
// without its settlement, the cash book's sums equal to the settlements', no number handed out
// twice, both rows of every transfer, and no edit lost without a refusal.
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class Tdm;

struct Tcontagem {
    int tentativas = 0, ok = 0, recusas = 0, erros = 0;
};

struct Trelatorio {
    QMap<QString, Tcontagem> acoes;
    QStringList erros;      // the first messages of the errors (not refusals)
    QStringList violacoes;  // what must never happen
    double recebido = 0;    // cash rows of the settlements of receivables written by the drill
    double quitadocr = 0;   // what those settlements say was received
    double pago = 0;        // cash rows of the payments
    double quitadocp = 0;   // what the payments say was paid
    QString texto() const;
};

class Tverificacao {
public:
    // The working folder of the book (its data module is opened here).
    explicit Tverificacao(const QString &pasta);
    ~Tverificacao();

    // Rows numbered after this moment are the drill's.
    void marcainicio();
    // The book, and the journals of the workstations.
    Trelatorio confere(const QStringList &diarios);

private:
    std::unique_ptr<Tdm> m_dm;
    qint64 m_inicio = 0;
};
