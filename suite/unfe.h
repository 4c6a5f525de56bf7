#pragma once

// The electronic-invoice (NF-e) component: what our cadastre query and DANFE run with, prepared by
// configuranfe from "confnf.xml" of the working folder, the tables "confignf" and "sistema", and
// the workstation's certificate settings.
//
// The certificate is an A1 PKCS#12 file: its path is the setting "nfe/certificado"; its password
// is never written by the program anywhere. It comes from the environment variable
// TESOREL_NFE_SENHA or from the file named by the setting "nfe/arquivosenha", which must be
// readable by its owner only (as ssh and libpq demand of their secrets).
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

// The row of "confnf.xml", as stored: the library fields as text (read as "0" + text).
struct Tconfnf {
    int AguardarConsultaRet = 0;
    bool AjustaAguardaConsultaRet = false;
    int IntervaloTentativas = 1000;
    int Tentativas = 5;
    int TimeOut = 10000;
    QString SSLCryptLib = QStringLiteral("2");
    QString SSLHttpLib = QStringLiteral("4");
    QString SSLLib = QStringLiteral("3");
    QString SSLXmlSignLib = QStringLiteral("3");
    int retentativas = 3;
    QString NFCE_NFE_TLS_Protocolo = QStringLiteral("0");

    bool operator==(const Tconfnf &) const = default;
};

// The file's name in the working folder.
QString arquivoconfnf();
// Reads the file; throws Terro (with the file's name and what is wrong) when it cannot be read or
// a number field holds no number.
Tconfnf leconfnf(const QString &caminho);
// Writes the file whole; throws Terro when it cannot.
void gravaconfnf(const Tconfnf &c, const QString &caminho);

enum class Tambiente { producao, homologacao };

// The component's settings. The library choices are kept as the shop set them: on this platform
// every one of them is carried out by Qt's TLS over OpenSSL.
struct Tcomponentenfe {
    int SSLCryptLib = 0;   // 0..3
    int SSLHttpLib = 0;    // 0..4
    int SSLLib = 0;        // 0..5
    int SSLXmlSignLib = 0; // 0..4
    int SSLType = 0;       // 0..6: the secure channel's protocol
    int AguardarConsultaRet = 0;
    bool AjustaAguardaConsultaRet = false;
    int IntervaloTentativas = 0;
    int Tentativas = 1;
    int TimeOut = 5000;

    // Fixed each time.
    bool carregadas = false; // the list of loaded invoices was emptied
    QString tipoEmissao;     // "normal"
    bool salvar = false;
    QString pastaArquivos;
    QString pastaSchemas;
    bool separaPorModelo = false;
    bool separaPorMes = false;
    bool salvaApenasProcessadas = false;
    QString versao;
    int modelo = 0;
    bool exibeMensagens = true;
    bool danfeRetrato = false;
    bool danfeSemSistema = false;
    bool danfeLogoNoTopo = true;
    bool danfeComEAN = true;
    double margemEsquerda = 0;
    double margemDireita = 0;

    QString uf;
    QString numeroSerie; // of the certificate to use; empty: the file's certificate, whichever
    QString email;       // printed on the DANFE
    Tambiente ambiente = Tambiente::homologacao;
};

// The program's component.
Tcomponentenfe &componentenfe();

// Applies the settings in their order: the file (created with its defaults when missing), the
// library choices and the protocol, the waits, tries and time-out, the fixed settings, the UF, the
// certificate's serial number and the environment. A value outside its range leaves the setting
// as it was. Throws Terro when the file cannot be read or created.
void configuranfe();
// The same on any component and file (the tables are read as above).
void configuranfe(Tcomponentenfe &c, const QString &arquivo);

// The TLS settings of a request to the tax authority: our certificate and key, the authorities to
// trust (the system's and those of the setting "nfe/cadeia", a PEM file such as the ICP-Brasil
// chain), and the protocol. Throws Terro, with what the user must mend, when the certificate is
// missing, cannot be opened with its password, or is not the one "confignf.serie" names.
QSslConfiguration configuracaotls(const Tcomponentenfe &c);

// The certificate's password as described above; throws Terro when the file that should hold it is
// missing or others may read it. Empty when none is set.
QString senhacertificado();
