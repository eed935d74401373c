/*
 * Checks the text and parameter helpers behind the device routines: reading a pH value out of a
 * string, picking out digits, turning database texts into parity and flow control, and parsing
 * decimals. It also checks the defaults of TParametrizacaoPeriferico and which work folders
 * PastaTemporaria accepts. The conversions are driven by tables of input and expected result. The
 * folder tests change the environment and the last test changes the decimal separator, both shared
 * by the process.
 */
#include "devices/MedicaoPH.h"
#include "devices/ParametrizacaoPeriferico.h"
#include "devices/RotinasPortas.h"
#include "devices/TextoNumerico.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

class TstRotinas : public QObject
{
    Q_OBJECT

private slots:
    void converterMedicaoPH_data()
    {
        QTest::addColumn<int>("posicao");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<QString>("medicao");
        QTest::addColumn<double>("ph");

        // The position counts from 1: characters 4 to 7 of "pH 6.45 C" are "6.45". The separator
        // is dropped and the two decimals applied, so 645 becomes 6.45, the same as for digits
        // sent without a separator.
        QTest::newRow("point, position 4") << 4 << 4 << 2 << "pH 6.45 C" << 6.45;
        QTest::newRow("decimal comma") << 4 << 4 << 2 << "pH 6,45 C" << 6.45;
        QTest::newRow("implied decimals") << 1 << 4 << 2 << "0587" << 5.87;
        QTest::newRow("one implied decimal") << 1 << 3 << 1 << "058" << 5.8;
        QTest::newRow("no decimals") << 1 << 1 << 0 << "7" << 7.0;
        QTest::newRow("blanks around") << 1 << 6 << 2 << " 6.45 " << 6.45;
        // Only "6.4" is left of the four characters asked for. It becomes 64 and then 0.64,
        // because the decimals come from the parameter and not from the point.
        QTest::newRow("short string: what is there") << 4 << 4 << 2 << "pH 6.4" << 0.64;
        QTest::newRow("short string: nothing there") << 8 << 4 << 2 << "pH 6.45" << 0.0;
        // Unlike the weight of TBalanca, a measurement that cannot be read gives 0 and not the
        // previous value.
        QTest::newRow("garbage") << 1 << 4 << 2 << "ERR!" << 0.0;
        QTest::newRow("letter inside") << 1 << 4 << 2 << "6.4x" << 0.0;
        QTest::newRow("second separator") << 1 << 5 << 2 << "6.4.5" << 0.0;
        // One comma and one point are each dropped, leaving 645, which three decimals turn into
        // 0.645. Two points, as in the row above, make the text unreadable.
        QTest::newRow("comma and point") << 1 << 5 << 3 << "6,4.5" << 0.645;
        QTest::newRow("empty") << 1 << 4 << 2 << "" << 0.0;
        // Position 0 gives the same result as position 1, so a parameter left at zero still reads
        // from the first character.
        QTest::newRow("position 0 counts from the start") << 0 << 4 << 2 << "0587" << 5.87;
        QTest::newRow("length 0") << 1 << 0 << 2 << "0587" << 0.0;
        QTest::newRow("accented garbage") << 1 << 4 << 2 << "ÁÉ45" << 0.0;
    }

    void converterMedicaoPH()
    {
        QFETCH(int, posicao);
        QFETCH(int, tamanho);
        QFETCH(int, decimais);
        QFETCH(QString, medicao);
        QFETCH(double, ph);
        TParametrizacaoPeriferico p;
        p.PosicaoInicioMedicaoPH = posicao;
        p.TamanhoMedicaoPH = tamanho;
        p.NumeroDecimaisMedicaoPH = decimais;
        const double v = double(ConverterMedicaoPH(p, medicao));
        // The tolerance takes up the rounding when the result is brought down to double; a failure
        // prints 17 digits so that such a small difference can be seen.
        QVERIFY2(std::fabs(v - ph) < 1e-12, qPrintable(QString::number(v, 'g', 17)));
    }

    void somenteNumeros_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("numeros");
        QTest::newRow("mixed") << "R0000000012345 12"
                               << "0000000012345"
                                  "12";
        QTest::newRow("separators and sign") << "-1.234,5"
                                             << "12345";
        QTest::newRow("none") << "abc"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
        // An Arabic-Indic three and a superscript two are dropped, leaving "45". A test with
        // QChar::isDigit would let the first of them through.
        QTest::newRow("other digits are not 0-9") << QString::fromUtf8("٣4²5") << "45";
    }

    void somenteNumeros()
    {
        QFETCH(QString, texto);
        QFETCH(QString, numeros);
        QCOMPARE(TextoNumerico::SomenteNumeros(texto), numeros);
    }

    void paridade_data()
    {
        QTest::addColumn<QVariant>("texto");
        QTest::addColumn<int>("paridade");
        // The texts are recognised in any mix of case, and the accented capital has to match its
        // small letter too.
        QTest::newRow("NENHUM") << QVariant("NENHUM") << int(ppNenhum);
        QTest::newRow("nenhum") << QVariant("nenhum") << int(ppNenhum);
        QTest::newRow("Par") << QVariant("Par") << int(ppPar);
        QTest::newRow("ÍMPAR") << QVariant(QStringLiteral("ÍMPAR")) << int(ppImpar);
        QTest::newRow("ímpar lower case") << QVariant(QStringLiteral("ímpar")) << int(ppImpar);
        // Without the accent the word is not recognised and falls to ppEspaco, as do a NULL and an
        // empty text. It is not an error and gives no odd parity.
        QTest::newRow("IMPAR without accent") << QVariant("IMPAR") << int(ppEspaco);
        QTest::newRow("marca") << QVariant("marca") << int(ppMarca);
        QTest::newRow("ESPACO") << QVariant("ESPACO") << int(ppEspaco);
        QTest::newRow("NULL") << QVariant() << int(ppEspaco);
        QTest::newRow("empty") << QVariant("") << int(ppEspaco);
    }

    void paridade()
    {
        QFETCH(QVariant, texto);
        QFETCH(int, paridade);
        // Enum values are compared as int, so the table needs no registered type for them.
        QCOMPARE(int(ParidadeDoTexto(texto)), paridade);
    }

    void controleFluxo_data()
    {
        QTest::addColumn<QVariant>("texto");
        QTest::addColumn<int>("atual");
        QTest::addColumn<int>("controle");
        QTest::newRow("hardware") << QVariant("hardware") << int(cfNenhum) << int(cfHardware);
        QTest::newRow("SOFTWARE") << QVariant("SOFTWARE") << int(cfNenhum) << int(cfSoftware);
        // A recognised text wins over the value passed in: "Nenhum" must turn hardware control
        // off, not leave it.
        QTest::newRow("Nenhum over hardware") << QVariant("Nenhum") << int(cfHardware) << int(cfNenhum);
        // The last two rows pass cfNenhum as the current value and expect it back, for a text that
        // is not known and for NULL.
        QTest::newRow("unknown leaves the default") << QVariant("RTS/CTS") << int(cfNenhum) << int(cfNenhum);
        QTest::newRow("NULL leaves the default") << QVariant() << int(cfNenhum) << int(cfNenhum);
    }

    void controleFluxo()
    {
        QFETCH(QVariant, texto);
        QFETCH(int, atual);
        QFETCH(int, controle);
        QCOMPARE(int(ControleFluxoDoTexto(texto, TControleFluxo(atual))), controle);
    }

    void defaults()
    {
        const TParametrizacaoPeriferico p;
        QVERIFY(!p.Parametrizado);
        QCOMPARE(p.UtilizaEstabilizacaoBalanca, 1);
        // Stabilisation starts switched on, with the value under which TBalanca compares the
        // stability character.
        QCOMPARE(p.UtilizaEstabilizacaoBalancao, 1);
        // A fresh struct has no parity, whereas ParidadeDoTexto gives ppEspaco for NULL: the two
        // differ once a NULL has been converted.
        QCOMPARE(p.Paridade, ppNenhum);
        QCOMPARE(p.id_parametro_balanca_item, QVariant(0));
        QCOMPARE(p.id_parametro_balanca, QVariant(0));
    }

    // The work folder is the user's own: under the cache location, 0700, never another user's folder
    // or a link someone planted (it holds the port and scale settings read back).
    void pastaTemporaria_data()
    {
        QTest::addColumn<QString>("antes"); // what is there before
        QTest::addColumn<bool>("aceita");
        QTest::newRow("nothing yet") << "" << true;
        QTest::newRow("own folder open to others") << "open" << true;
        QTest::newRow("link to another folder") << "link" << false;
        QTest::newRow("file in its place") << "file" << false;
        // Only root may give a folder to another user, so the row exists only when the tests run
        // as root.
        if (::geteuid() == 0)
            QTest::newRow("another user's folder") << "foreign" << false;
    }
    void pastaTemporaria()
    {
        QFETCH(QString, antes);
        QFETCH(bool, aceita);
        QTemporaryDir cache;
        QVERIFY(cache.isValid());
        // Each row gets an empty cache of its own, so what an earlier row created cannot decide
        // the result of a later one.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const QString esperado = cache.path() + QStringLiteral("/zunda-ph/BROVENNA/");
        // Target for the link row: a real folder of the same user, so a refusal can only be due to
        // the link itself.
        QTemporaryDir alheia;
        QVERIFY(QDir().mkpath(cache.path() + QStringLiteral("/zunda-ph")));
        // The path without its closing slash. With the slash, lstat would follow a link and report
        // its target instead of the link.
        const QByteArray b = QFile::encodeName(esperado.chopped(1));
        if (antes == QLatin1String("open")) {
            QVERIFY(QDir().mkpath(esperado));
            // Set with chmod because the mode given by mkpath depends on the umask. The folder is
            // accepted, but must come back as 0700, as checked at the end.
            QVERIFY(::chmod(b.constData(), 0777) == 0);
        } else if (antes == QLatin1String("link")) {
            QVERIFY(QFile::link(alheia.path(), esperado.chopped(1)));
        } else if (antes == QLatin1String("file")) {
            QFile f(esperado.chopped(1));
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (antes == QLatin1String("foreign")) {
            QVERIFY(QDir().mkpath(esperado));
            QVERIFY(::chown(b.constData(), 65534, 65534) == 0);
        }
        QString pasta;
        bool recusou = false;
        try {
            // A refusal arrives as an exception, not as an empty path. Its text has to name the
            // work folder, so that another runtime_error is not taken for the refusal.
            pasta = PastaTemporaria();
        } catch (const std::runtime_error& e) {
            recusou = true;
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("pasta de trabalho")));
        }
        // Done before the comparisons, which may leave the function early: the variable must not
        // go on pointing to a cache folder that is removed on return.
        qunsetenv("XDG_CACHE_HOME");
        QCOMPARE(recusou, !aceita);
        if (!aceita)
            return;
        // Returned with the closing slash, which callers rely on: tst_portas.cpp appends
        // "PORT.INI" to it directly.
        QCOMPARE(pasta, esperado);
        struct stat st
        {
        };
        // lstat looks at the entry itself, so the directory, mode and owner checks that follow
        // cannot be met by way of a link.
        QVERIFY(::lstat(b.constData(), &st) == 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(st.st_uid, ::geteuid());
    }

    void decimalSeparatorOfTheWorkstation()
    {
        long double v = 0;
        // With a comma as separator, blanks around the number are ignored and "245.3" is refused,
        // not read as 2453 or 245.
        TextoNumerico::definirSeparadorDecimal(u',');
        QVERIFY(TextoNumerico::converteDecimal(QStringLiteral(" 245,3 "), v));
        QCOMPARE(double(v), 245.3);
        QVERIFY(!TextoNumerico::converteDecimal(QStringLiteral("245.3"), v));
        // The separator is a setting of the whole process; the test changes it to a point here and
        // leaves it so.
        TextoNumerico::definirSeparadorDecimal(u'.');
        QVERIFY(TextoNumerico::converteDecimal(QStringLiteral("-245.3"), v));
        QCOMPARE(double(v), -245.3);
        // What is refused with the point: a second separator, a sign without digits and a blank
        // between digits. This parser reports failure through its return value, where
        // ConverterMedicaoPH would give 0.
        QVERIFY(!TextoNumerico::converteDecimal(QStringLiteral("1.2.3"), v));
        QVERIFY(!TextoNumerico::converteDecimal(QStringLiteral("-"), v));
        QVERIFY(!TextoNumerico::converteDecimal(QStringLiteral("1 2"), v));
    }
};

QTEST_GUILESS_MAIN(TstRotinas)
#include "tst_rotinas.moc"
