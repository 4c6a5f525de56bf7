#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The main window: six modules on function keys, the start-up checks and the sign-in.
class Tfrmprinc : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmprinc(QWidget *parent = nullptr);

    QLabel *banner;
    QPushButton *btcr, *btcp, *btdesp, *btcaixa, *btpreco, *btturno;
    QLabel *imagem;
    QTimer *Timer;

    // The start-up ended the program (a failed check or a refused sign-in).
    bool encerrado() const { return m_encerrado; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormActivate();
    void encerra();
    void atualizabotoes();
    // Opens the window a module registered on the key (app/umenu.h); false when none was opened.
    bool abremodulo(int tecla, const QString &recusa);
    void btcrClick();
    void btcpClick();
    void btdespClick();
    void btcaixaClick();
    void btprecoClick();
    void btturnoClick();

    bool m_entrou = false;
    bool m_encerrado = false;
};
