#pragma once

// Return files of Itaú built field by field where the CNAB 240 layout places them, for the tests
// of what a return settles.
#include <QByteArray>
#include <QList>

namespace teste {

// A return record laid out by position, as the bank's manual prints the layout.
struct Registro {
    QByteArray l = QByteArray(240, ' ');
    Registro &p(int de, const QByteArray &v)
    {
        l.replace(de - 1, v.size(), v);
        return *this;
    }
    Registro &n(int de, int tam, qint64 v)
    {
        return p(de, QByteArray::number(v).rightJustified(tam, '0'));
    }
};

struct Linharetorno {
    const char *movimento;
    QByteArray nosso; // the 8 digits of Itaú's number
    qint64 nominal, juros, pago;
    const char *motivos;
};

// Itaú's return for branch 0057, account 12345: T and U of each line, the trailers' counts right.
inline QByteArray retornoitau(const QList<Linharetorno> &linhas, int numero = 31)
{
    QList<Registro> r;
    r << Registro()
             .p(1, "341")
             .p(4, "0000")
             .p(8, "0")
             .p(18, "2")
             .p(19, "12345678000195")
             .p(53, "00057")
             .p(59, "000000012345")
             .p(71, "7")
             .p(143, "2")
             .p(144, "16122026")
             .n(158, 6, numero);
    r << Registro().p(1, "341").p(4, "0001").p(8, "1").p(9, "T").p(10, "01");
    int seq = 0;
    qint64 total = 0;
    for (const Linharetorno &x : linhas) {
        r << Registro()
                 .p(1, "341")
                 .p(4, "0001")
                 .p(8, "3")
                 .n(9, 5, ++seq)
                 .p(14, "T")
                 .p(16, x.movimento)
                 .p(38, "109" + x.nosso + "0")
                 .p(74, "10012027")
                 .n(82, 15, x.nominal)
                 .n(199, 15, 250)
                 .p(214, x.motivos);
        r << Registro()
                 .p(1, "341")
                 .p(4, "0001")
                 .p(8, "3")
                 .n(9, 5, ++seq)
                 .p(14, "U")
                 .p(16, x.movimento)
                 .n(18, 15, x.juros)
                 .n(78, 15, x.pago)
                 .n(93, 15, x.pago ? x.pago - 250 : 0)
                 .p(138, x.pago ? "16122026" : "00000000")
                 .p(146, x.pago ? "17122026" : "00000000");
        total += x.nominal;
    }
    r << Registro()
             .p(1, "341")
             .p(4, "0001")
             .p(8, "5")
             .n(18, 6, seq + 2)
             .n(24, 6, linhas.size())
             .n(30, 17, total);
    r << Registro().p(1, "341").p(4, "9999").p(8, "9").n(18, 6, 1).n(24, 6, seq + 4);
    QByteArray a;
    for (const Registro &x : r)
        a += x.l + "\r\n";
    return a;
}

} // namespace teste
