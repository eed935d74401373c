/*
 * Feeds TBalanca with strings as a scale would send them and checks the weight, the stable flag,
 * the processed flag and the count of equal readings after each one. An Ajuste holds the settings
 * of a row and copies them into a fresh TBalanca, which then takes the strings of that row in
 * order, since the result of a reading depends on those before it. A second group of tests covers
 * geraStringLeitura, which collects loose pieces of input and cuts them into frames behind a start
 * character.
 */
#include "devices/U_RotinaBalanca.h"

#include <QTest>

#include <cmath>

// Settings of one TBalanca, as the pH screen copies them from the terminal parameters plus the
// properties the screen leaves alone (protocol, frame length, send mode).
struct Ajuste
{
    // Position of the stability character, counted from 1 on the string as received, line ends
    // included.
    int posEstab = 0;
    QString carEstab;
    // Counted from 1 after CR and LF are taken out: with the defaults, "X001234" gives the field
    // "001234" and, with two decimals, 12.34.
    int posPeso = 2;
    int tamPeso = 6;
    int casas = 2;
    // Chooses where stability comes from in the plain protocol: 1 compares the character at
    // posEstab, 0 counts equal readings against qtdVerif, and the row with 2 is never stable.
    int utilizaEstab = 1;
    // How many repeats make a weight stable when utilizaEstab is 0. The first reading of a value
    // counts 0, so 3 means the fourth equal reading; with 0 the weight does not become stable at
    // all.
    int qtdVerif = 0;
    int protocolo = 0;
    // At 12, longer strings are cut to 12 characters and shorter ones ignored; at 0, strings of
    // differing lengths are taken as they come.
    int tamBuffer = 0;
    int forma = 0;
    int posSeq = 0;
    bool prt1 = false;

    // Writes all the settings each time, so a row depends on the defaults of Ajuste and not on
    // those of TBalanca. The casts narrow to the 16-bit type of the setters.
    void aplicar(TBalanca& b) const
    {
        b.setPosicaoCaracterEstabilizacao(qint16(posEstab));
        b.setCaracterPesoEstavel(carEstab);
        b.setPosicaoInicioPeso(qint16(posPeso));
        b.setTamanhoPeso(qint16(tamPeso));
        b.setCasasDecimaisPeso(qint16(casas));
        b.setUtilizaEstabilizacaoBalanca(qint16(utilizaEstab));
        b.setQuantidadeVerificacoesPeso(qint16(qtdVerif));
        b.setProtocoloCapturaPeso(qint16(protocolo));
        b.setTamanhoBuffer(qint16(tamBuffer));
        b.setFormaEnvioPeso(qint16(forma));
        b.setPosicaoInicioIndicadorPesagem(qint16(posSeq));
        b.setUtilizaProtocoloPrt1(prt1);
    }
};
// Lets an Ajuste travel in a QVariant, which addColumn and QFETCH need. It has to stand outside
// any class and after the full definition of the struct.
Q_DECLARE_METATYPE(Ajuste)

class TstRotinaBalanca : public QObject
{
    Q_OBJECT

private slots:
    void construcao()
    {
        // The state before any string: weight zero, not stable, nothing processed. The rows that
        // expect "0 N -" after a refused frame rely on it.
        TBalanca b;
        QCOMPARE(double(b.Peso()), 0.0);
        QVERIFY(!b.PesoEstavel());
        QVERIFY(!b.StringProcessada());
        QCOMPARE(b.ProtocoloCapturaPeso(), qint16(0));
        QCOMPARE(b.TamanhoBuffer(), qint16(0));
    }

    // Each string of the sequence is processed in turn; after each one the expectation
    // "weight stable(S/N) processed(P/-) [equal-reading counter]" must hold.
    void processarString_data()
    {
        QTest::addColumn<Ajuste>("ajuste");
        QTest::addColumn<QStringList>("strings");
        QTest::addColumn<QStringList>("esperado");

        // Base for the length rows: an "S" in first place means stable, and the weight field
        // starts right behind it.
        Ajuste estabChar;
        estabChar.posEstab = 1;
        estabChar.carEstab = "S";

        Ajuste buf12 = estabChar;
        buf12.tamBuffer = 12;
        QTest::newRow("buffer 12: 15 chars cut to 12")
            << buf12 << QStringList{"S001234ABCDE999"} << QStringList{"12.34 S P"};
        QTest::newRow("buffer 12: exact length")
            << buf12 << QStringList{"S001234ABCDE"} << QStringList{"12.34 S P"};
        // The second string is one character short, so it is passed over whole: weight and stable
        // flag stay as they were, although its "M" would have meant unstable, and only the
        // processed flag drops.
        QTest::newRow("buffer 12: 11 chars keep previous")
            << buf12 << QStringList{"S001234ABCDE", "M009999ABCD"} << QStringList{"12.34 S P", "12.34 S -"};

        // Stability by repetition with a single repeat, so the flag turns on at the first reading
        // that equals the one before.
        Ajuste plano;
        plano.utilizaEstab = 0;
        plano.qtdVerif = 1;
        QTest::newRow("plain pos 2 len 6 dec 2")
            << plano << QStringList{"X001234"} << QStringList{"12.34 N P 0"};
        // If CR and LF were still there, the field would begin at the second character, the LF,
        // and take in the "X". The expected 12.34 holds only when they go first.
        QTest::newRow("CR LF removed before the weight field")
            << plano << QStringList{"\r\nX001234\r\n"} << QStringList{"12.34 N P 0"};
        // In the plain protocol an unreadable field is still a processed reading: the old weight
        // stands in for it, so it equals the previous one and raises the counter, here to 1 and
        // then 2, and even makes the weight stable.
        QTest::newRow("minus sign keeps previous, counted as equal")
            << plano << QStringList{"X001234", "X-01234", "X0-1234"}
            << QStringList{"12.34 N P 0", "12.34 S P 1", "12.34 S P 2"};
        QTest::newRow("letter keeps previous")
            << plano << QStringList{"X001234", "X00A234"} << QStringList{"12.34 N P 0", "12.34 S P 1"};
        // One comma and one point may each be dropped, but not two of a kind. "1,0.00" turns into
        // "1000" and reads as 10, while "1.2.34" and "1,2,34" leave the 12.34 in place.
        QTest::newRow("second separator keeps previous")
            << plano << QStringList{"X001234", "X1.2.34", "X1,2,34", "X1,0.00"}
            << QStringList{"12.34 N P 0", "12.34 S P 1", "12.34 S P 2", "10 N P 0"};
        // The place of the separator has no effect, as casas sets the decimals: "012,50" and
        // "0125.0" both become "01250", which is 12.5, and so count as equal.
        QTest::newRow("decimal comma and point taken out once")
            << plano << QStringList{"X012,50", "X0125.0"} << QStringList{"12.5 N P 0", "12.5 S P 1"};
        QTest::newRow("blanks around the digits")
            << plano << QStringList{"X  1234", "X1234  "} << QStringList{"12.34 N P 0", "12.34 S P 1"};
        QTest::newRow("blank inside the digits")
            << plano << QStringList{"X001234", "X12 345"} << QStringList{"12.34 N P 0", "12.34 S P 1"};
        // A field cut short by the end of the string is read from what is there: "12" gives 0.12.
        // When nothing is there the old weight stays and counts as a repeat.
        QTest::newRow("field past the end of a short string")
            << plano << QStringList{"X001234", "X12", ""}
            << QStringList{"12.34 N P 0", "0.12 N P 0", "0.12 S P 1"};

        Ajuste repeticao;
        repeticao.utilizaEstab = 0;
        repeticao.qtdVerif = 3;
        // The counter runs 0, 1, 2, 3 and the flag follows at 3, on the fourth reading. The change
        // to 11 puts the counter back to 0 and takes the flag away at once.
        QTest::newRow("stable on the fourth equal reading, reset by a change")
            << repeticao << QStringList{"X001000", "X001000", "X001000", "X001000", "X001000", "X001100"}
            << QStringList{"10 N P 0", "10 N P 1", "10 N P 2", "10 S P 3", "10 S P 4", "11 N P 0"};

        Ajuste nunca;
        nunca.utilizaEstab = 0;
        nunca.qtdVerif = 0;
        // The counter still rises to 2 here, which shows that a limit of zero switches the
        // decision off rather than being reached straight away.
        QTest::newRow("no stabilisation, no verifications: never stable")
            << nunca << QStringList{"X001000", "X001000", "X001000"}
            << QStringList{"10 N P 0", "10 N P 1", "10 N P 2"};
        Ajuste prt1 = nunca;
        prt1.prt1 = true;
        // Built on the settings that are never stable, so the flag can only come from the Prt1
        // switch; even a changed weight is stable at once.
        QTest::newRow("protocol Prt1 makes every reading stable")
            << prt1 << QStringList{"X001000", "X001100"} << QStringList{"10 S P 0", "11 S P 0"};
        Ajuste outro = estabChar;
        outro.utilizaEstab = 2;
        // The "S" stands where it should and would mean stable under flag 1, so the N is due to
        // the flag alone.
        QTest::newRow("unknown stabilisation flag: never stable")
            << outro << QStringList{"S001000"} << QStringList{"10 N P 0"};

        Ajuste carac;
        carac.posEstab = 9;
        carac.carEstab = "E";
        // In "\nX001000E" the LF counts, which puts "E" in ninth place. Without the LF it is the
        // eighth and no longer matches, while the weight is 10 in all three because its own
        // position ignores line ends.
        QTest::newRow("stability character counted on the raw string")
            << carac << QStringList{"\nX001000E", "\nX001000M", "X001000E"}
            << QStringList{"10 S P 0", "10 N P 1", "10 N P 2"};
        Ajuste semCarac = carac;
        semCarac.posEstab = 40;
        semCarac.carEstab = "";
        // The string has eight characters and the position is 40: nothing is there to compare, so
        // the weight is read and stays unstable.
        QTest::newRow("stability position past the end")
            << semCarac << QStringList{"X001000E"} << QStringList{"10 N P 0"};

        Ajuste p2;
        p2.protocolo = 2;
        // The weight is held back until three equal frames have come: the stable flag is already S
        // on the first, but value and processed flag wait. The point in the frame places the
        // decimals, so casas is not applied. Line ends around the brackets do not make a frame
        // different.
        QTest::newRow("protocol 2: published on the third equal reading")
            << p2 << QStringList{"[0245.300]", "[0245.300]\r\n", "[0245.300]", "[0245.300]"}
            << QStringList{"0 S -", "0 S -", "245.3 S P", "245.3 S P"};
        // A "U" right after the bracket marks motion. It clears the stable flag on the first such
        // frame while the published 245.3 remains, and 246 replaces it on the third.
        QTest::newRow("protocol 2: motion after a published value")
            << p2 << QStringList{"[0245.300]",  "[0245.300]",  "[0245.300]",
                                 "[U0246.000]", "[U0246.000]", "[U0246.000]"}
            << QStringList{"0 S -", "0 S -", "245.3 S P", "245.3 N -", "245.3 N -", "246 N P"};
        // A minus is accepted in this protocol, unlike in the plain one, where it makes the field
        // unreadable.
        QTest::newRow("protocol 2: negative value is stable")
            << p2 << QStringList{"[-001.500]", "[-001.500]", "[-001.500]"}
            << QStringList{"0 S -", "0 S -", "-1.5 S P"};
        QTest::newRow("protocol 2: two points keep previous")
            << p2 << QStringList{"[02.45.300]"} << QStringList{"0 N -"};
        // The "U" counts only directly behind the opening bracket and only once; anywhere else it
        // spoils the number.
        QTest::newRow("protocol 2: U after the first character keeps previous")
            << p2 << QStringList{"[0245U.300]", "[UU245.300]"} << QStringList{"0 N -", "0 N -"};
        QTest::newRow("protocol 2: extra bracket keeps previous")
            << p2 << QStringList{"[[0245.300]", "[0245.300]]"} << QStringList{"0 N -", "0 N -"};
        QTest::newRow("protocol 2: empty frame is not a reading")
            << p2 << QStringList{"[]", "\r\n", ""} << QStringList{"0 N -", "0 N -", "0 N -"};
        // A frame that cannot be read changes neither weight nor stable flag, only the processed
        // flag. After a published 10 that leaves "10 S -", where the rows above, with nothing
        // published before, leave "0 N -".
        QTest::newRow("protocol 2: garbage keeps previous value")
            << p2
            << QStringList{"[0010.000]", "[0010.000]", "[0010.000]", "[0010.000]", "[0x1.000]", "[0x1.000]"}
            << QStringList{"0 S -", "0 S -", "10 S P", "10 S P", "10 S -", "10 S -"};

        // In this mode each string carries a weighing number before the weight: "0001 0245300" is
        // number 1 with 0245300, or 245.3 with three decimals. posPeso is left alone because the
        // position is worked out from the string.
        Ajuste m1;
        m1.forma = 1;
        m1.posSeq = 1;
        m1.tamPeso = 7;
        m1.casas = 3;
        // The first string with another number gives a stable zero whatever weight it carries, so
        // 245.4 drops to 0 when 0001 becomes 0002. The next string with the same number gives its
        // real weight.
        QTest::newRow("send mode 1: new number reads as stable zero")
            << m1
            << QStringList{"0001 0245300\r\n", "0001 0245300\r\n", "0001 0245400", "0002 0245400",
                           "0002 0100000"}
            << QStringList{"0 S P 0", "245.3 S P 0", "245.4 S P 0", "0 S P 0", "100 S P 0"};
        // "00X1" is no number, so it does not start a new weighing: the weight is read as usual,
        // equals the last one and takes the counter to 1.
        QTest::newRow("send mode 1: unreadable number is the same weighing")
            << m1 << QStringList{"0001 0245300", "0001 0245300", "00X1 0245300"}
            << QStringList{"0 S P 0", "245.3 S P 0", "245.3 S P 1"};
    }

    void processarString()
    {
        QFETCH(Ajuste, ajuste);
        QFETCH(QStringList, strings);
        QFETCH(QStringList, esperado);
        // The loop reads both lists by the same index, so a row with lists of different length
        // must stop here.
        QCOMPARE(strings.size(), esperado.size());

        // One object for the whole row: counters, last weight and weighing number have to pass
        // from string to string.
        TBalanca b;
        ajuste.aplicar(b);
        for (int i = 0; i < strings.size(); ++i) {
            b.processarString(QVariant(strings.at(i)));
            const QStringList e = esperado.at(i).split(u' ');
            const QString onde =
                QStringLiteral("string %1 (%2)").arg(i + 1).arg(strings.at(i).toHtmlEscaped());
            // Compared with a small tolerance, as values such as 12.34 have no exact binary form
            // and Peso is converted to double first.
            QVERIFY2(std::fabs(double(b.Peso()) - e.at(0).toDouble()) < 1e-9,
                     qPrintable(onde + ": weight " + QString::number(double(b.Peso()))));
            QVERIFY2(b.PesoEstavel() == (e.at(1) == "S"), qPrintable(onde + ": stable"));
            QVERIFY2(b.StringProcessada() == (e.at(2) == "P"), qPrintable(onde + ": processed"));
            // The counter is checked only where the row gives a fourth part; the rows for buffer
            // length and protocol 2 leave it out.
            if (e.size() > 3)
                QVERIFY2(
                    b.quantidadeVezesPesoVerificado() == e.at(3).toInt(),
                    qPrintable(onde + ": counter " + QString::number(b.quantidadeVezesPesoVerificado())));
        }
    }

    void sendMode1RecomputesWeightPosition()
    {
        TBalanca b;
        b.setFormaEnvioPeso(1);
        b.setPosicaoInicioIndicadorPesagem(3);
        b.setTamanhoPeso(6);
        b.setCasasDecimaisPeso(3);
        b.processarString(QStringLiteral("P:123 045000"));
        // The number field starts at 3 and takes 4 characters, "123" and the blank, so the weight
        // starts at 3 + 4 = 7. Both values are worked out while the string is processed, as the
        // test sets neither.
        QCOMPARE(b.TamanhoIndicadorPesagem(), qint16(4));
        QCOMPARE(b.PosicaoInicioPeso(), qint16(7));
        QCOMPARE(double(b.seqPesagemAnterior()), 123.0);
        // The same string again: the first one only announced number 123, and 045000 with three
        // decimals is now read as 45.
        b.processarString(QStringLiteral("P:123 045000"));
        QCOMPARE(double(b.Peso()), 45.0);
    }

    void settingsChangeKeepsCounters()
    {
        TBalanca b;
        b.setPosicaoInicioPeso(1);
        b.setTamanhoPeso(4);
        b.setQuantidadeVerificacoesPeso(2);
        b.processarString(QStringLiteral("0100"));
        b.processarString(QStringLiteral("0100"));
        // Two equal readings give one repeat, one short of the two asked for.
        QCOMPARE(b.quantidadeVezesPesoVerificado(), 1);
        b.setCasasDecimaisPeso(0); // the screen reloads the parameters: the counter goes on
        b.processarString(QStringLiteral("0100"));
        // Had the setter cleared the count, this reading could not bring it to 2 and the weight
        // would not be stable.
        QCOMPARE(b.quantidadeVezesPesoVerificado(), 2);
        QVERIFY(b.PesoEstavel());
    }

    void geraStringLeitura_data()
    {
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<QStringList>("pedacos");
        QTest::addColumn<QStringList>("quadros");

        const QString q25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
        // A size of 0 stands for frames of 25 characters. "lixo" and the start character are
        // dropped, 24 letters wait in the accumulator, and the next piece completes the frame; the
        // "Z" behind it is not part of the result.
        QTest::newRow("garbage dropped, frame after 25 characters")
            << 0 << QStringList{"lixo\x02" + q25.left(24), q25.right(1) + "Z"} << QStringList{"", q25};
        QTest::newRow("no start character") << 0 << QStringList{q25 + q25} << QStringList{""};
        // The literals are split because a hex escape takes in every hex digit after it, so "\x02"
        // and "12345" cannot be written as one. The first piece holds a frame of five and the
        // start of another, the "90" completes 67890, and a lone start character gives nothing
        // yet.
        QTest::newRow("two frames in a row") << 5
                                             << QStringList{"\x02"
                                                            "12345\x02"
                                                            "678",
                                                            "90", "\x02"}
                                             << QStringList{"12345", "67890", ""};
        QTest::newRow("frame split in small pieces")
            << 4 << QStringList{"x", "\x02", "a", "b", "c", "d"} << QStringList{"", "", "", "", "", "abcd"};
    }

    void geraStringLeitura()
    {
        QFETCH(int, tamanho);
        QFETCH(QStringList, pedacos);
        QFETCH(QStringList, quadros);
        TBalanca b;
        b.setTamanhoBuffer(qint16(tamanho));
        b.setCaracterInicioString(2);
        // Each call returns at most the frame that its piece completes and an empty string
        // otherwise; what is left over stays in the object for the next call.
        for (int i = 0; i < pedacos.size(); ++i)
            QCOMPARE(b.geraStringLeitura(pedacos.at(i)), quadros.at(i));
    }

    void geraStringLeituraIsBounded()
    {
        TBalanca b;
        b.setCaracterInicioString(2);
        // Sends 3700 characters without a start character in pieces of 37. The accumulator may
        // hold no more than 200 after any call, so a line full of noise cannot make it grow
        // without end.
        for (int i = 0; i < 100; ++i) {
            b.geraStringLeitura(QString(37, u'x'));
            QVERIFY(b.tamanhoAcumulador() <= 200);
        }
        // A start character far behind the cap is lost with the characters before it, frames after it work.
        QCOMPARE(b.geraStringLeitura(QStringLiteral("\x02") + QString(25, u'7')), QString(25, u'7'));
    }
};

QTEST_GUILESS_MAIN(TstRotinaBalanca)
#include "tst_rotinabalanca.moc"
