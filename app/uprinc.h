#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QDialog;

// The main window: six modules on function keys, the start-up checks and the sign-in.
class Tfrmprinc : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmprinc(QWidget *parent = nullptr);

    QLabel *banner;
    QPushButton *btcr, *btcp, *btdesp, *btcaixa, *btpreco, *btturno;
    QLabel *imagem;
    QTimer *Timer;

    enum Modulo { Receber, Pagar, Despesas, Caixa, Promocao, Turnos };
    // Each module's window registers how it is created; a module not built has no window and its
    // key does nothing.
    using Fabrica = std::function<QDialog *(QWidget *parent)>;
    static void registramodulo(Modulo m, Fabrica fabrica);

    // The start-up ended the program (a failed check or a refused sign-in).
    bool encerrado() const { return m_encerrado; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormActivate();
    void encerra();
    void abremodulo(Modulo m, int acesso, const QString &recusa);
    void btcrClick();
    void btcpClick();
    void btdespClick();
    void btcaixaClick();
    void btprecoClick();
    void btturnoClick();

    bool m_entrou = false;
    bool m_encerrado = false;
};
