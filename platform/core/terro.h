#pragma once

#include <QString>
#include <stdexcept>

// An expected failure with a message meant for the user (a typed value that is not a number, a file
// that cannot be written). Windows catch it and show the message; it never ends the program.
class Terro : public std::runtime_error {
public:
    explicit Terro(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString())
        , m_mensagem(mensagem)
    {
    }
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// What the user reads when a file cannot be written.
inline QString naogravou(const QString &arquivo)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1 !").arg(arquivo);
}
