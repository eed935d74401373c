// A stand-in pH list, linked into the loadable library in place of the screens, that drives the
// workstation's devices as the collection screen does; the case comes from ZUNDA_TESTE_ADVERTENCIA. The
// warnings the device routines raise are shown by whatever the library installed: nothing here touches the
// sink.

#include <QDialog>
#include <QTimer>

#include "devices/CanalBalanca.h"
#include "devices/PortaSerial.h"
#include "devices/RotinasPortas.h"
#include "library/DigitacaoPHFactory.h"

namespace {

TParametrizacaoPeriferico leitor(const QString& porta)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoLeitor = QStringLiteral("S");
    p.PortaComunicacaoLeitor = porta;
    p.BitsSegundosLeitor = 9600;
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;
    p.StringFimLeitor = QStringLiteral("\r\n");
    return p;
}

void executar(QDialog* form, const QString& caso)
{
    if (caso == QLatin1String("porta inexistente")) {
        ConectarPortaLeitor(new PortaSerial(form), nullptr, leitor(QStringLiteral("COM11")));
    } else if (caso == QLatin1String("porta ocupada")) {
        // The reader holds COM12; the pH meter is parametrized on the same port.
        ConectarPortaLeitor(new PortaSerial(form), nullptr, leitor(QStringLiteral("COM12")));
        TParametrizacaoPeriferico ph = leitor(QString());
        ph.PortaComunicacaoLeitorPH = QStringLiteral("COM12");
        ConectarPortaLeitorPH(new PortaSerial(form), nullptr, ph);
    } else if (caso == QLatin1String("dispositivo removido")) {
        // Both readers open; the test then unplugs them together.
        ConectarPortaLeitor(new PortaSerial(form), nullptr, leitor(QStringLiteral("COM13")));
        ConectarPortaLeitor(new PortaSerial(form), nullptr, leitor(QStringLiteral("COM15")));
    } else if (caso == QLatin1String("dispositivo desconhecido")) {
        ConectarPortaBalanca(nullptr, leitor(QStringLiteral("COM1")));
    } else if (caso == QLatin1String("balanca nao localizada")) {
        // Parametrized on COM12, which opens but stays silent; no other port answers either.
        TParametrizacaoPeriferico p = leitor(QString());
        p.balancaComunicacao = QStringLiteral("S");
        p.detectar_porta_serial = 1;
        p.PortaComunicacao = QStringLiteral("COM12");
        CanalBalanca::criar(p, form)->abrir();
    } else if (caso == QLatin1String("balanca tcp")) {
        TParametrizacaoPeriferico p = leitor(QString());
        p.balancaComunicacao = QStringLiteral("I");
        p.balancaIP = QStringLiteral("127.0.0.1");
        p.balancaIpPorta = qint16(qEnvironmentVariableIntValue("ZUNDA_TESTE_PORTA_TCP"));
        CanalBalanca::criar(p, form)->abrir();
    }
}

} // namespace

QDialog* zunda::criarDigitacaoPH(QWidget* parent)
{
    auto* form = new QDialog(parent);
    form->setObjectName(QStringLiteral("F_DigitacaoPH"));
    form->resize(320, 120);
    const QString caso = qEnvironmentVariable("ZUNDA_TESTE_ADVERTENCIA");
    QTimer::singleShot(0, form, [form, caso] { executar(form, caso); });
    return form;
}
