/*
 * Data-driven Qt tests for four setters that show a double as scaled text in a line edit and
 * select a matching unit in a combo box. Each `_data` slot declares the columns and adds rows, and
 * Qt Test then runs the slot of the same name once per row, which passes its setter and unit list
 * to one shared checker. The line edit and combo box are members reused by all the tests, so they
 * are reset before a setter is called. A last test checks that the returned string reflects what
 * the widgets really hold.
 */
#include "link/NumberEditors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QtTest>

class NumberEditorsTest : public QObject {
    Q_OBJECT

    QLineEdit box;
    QComboBox units;

    // Filling an empty combo box makes Qt select entry 0. Clearing the selection to -1 keeps a row
    // that expects index 0 from passing when the setter selected nothing.
    void fillUnits(const QStringList& list) {
        units.clear();
        units.addItems(list);
        units.setCurrentIndex(-1);
    }

    // The setter must run before the widget comparisons, since it is what replaces "stale" and the
    // cleared selection. The fetched names and types must match those declared in columns().
    void checkEditor(QString (*set)(QLineEdit&, QComboBox&, double), const QStringList& list) {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, result);
        fillUnits(list);
        box.setText(QStringLiteral("stale"));
        QCOMPARE(set(box, units, value), result);
        QCOMPARE(box.text(), text);
        QCOMPARE(units.currentIndex(), index);
    }

    static void columns() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("result");
    }

    // Values are streamed in the order of columns(). The double parameter also converts integer
    // literals such as 0 or 1500, because Qt Test requires the exact column type.
    static void row(const char* name, double v, const char* text, int index, const char* result) {
        QTest::newRow(name) << v << QString::fromLatin1(text) << index << QString::fromLatin1(result);
    }

private Q_SLOTS:
    void initTestCase() {
        // A comma locale must not change the texts the editors write.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    }

    void volt_data() {
        columns();
        row("milli", 0.0015, "1.500", 3, "1.500mV");
        row("zero", 0, "0.000", 4, "0.000uV");
        row("negative volts", -2.5, "-2.500", 2, "-2.500V");
        row("above range", 2e9, "???.?", 2, "???.?V");
        // The limits are not symmetric: -1e9 is rejected here, while +1e9 in the next row is still
        // shown as 1000.000MV. Rejected values select the plain unit, V at index 2.
        row("at most -1e9", -1e9, "???.?", 2, "???.?V");
        row("1e9 is mega", 1e9, "1000.000", 0, "1000.000MV");
        row("kilo", 1500, "1.500", 1, "1.500kV");
        row("micro", 2.5e-6, "2.500", 4, "2.500uV");
        row("small negative stays micro", -0.0005, "-500.000", 4, "-500.000uV");
        row("-0.001 is milli", -0.001, "-1.000", 3, "-1.000mV");
        row("negative kilo", -1000, "-1.000", 1, "-1.000kV");
        row("negative mega", -2.5e6, "-2.500", 0, "-2.500MV");
        row("rounds half away", 0.0012345, "1.235", 3, "1.235mV");
    }
    void volt() { checkEditor(SetVoltEditor, {"MV", "kV", "V", "mV", "uV"}); }

    void freq_data() {
        columns();
        row("milli", 0.5, "500.000", 4, "500.000mHz");
        row("negative", -1, "???.?", 3, "???.?Hz");
        row("above range", 2e12, "???.?", 3, "???.?Hz");
        row("giga", 1.5e9, "1.500", 0, "1.500GHz");
        row("mega", 2e6, "2.000", 1, "2.000MHz");
        row("kilo", 1000, "1.000", 2, "1.000KHz");
        row("hertz", 50, "50.000", 3, "50.000Hz");
        row("zero", 0, "0.000", 4, "0.000mHz");
    }
    void freq() { checkEditor(SetFreqEditor, {"GHz", "MHz", "KHz", "Hz", "mHz"}); }

    // Time units are listed from smallest to largest, the reverse of volts and hertz, so zero
    // lands on index 0 and rejected values on index 4.
    void time_data() {
        columns();
        row("micro", 0.0005, "500.000", 2, "500.000us");
        row("negative micro", -0.0005, "-500.000", 2, "-500.000us");
        row("above range", 2000, "???.?", 4, "???.?s");
        row("at most -1000", -1000, "???.?", 4, "???.?s");
        row("seconds", 1.5, "1.500", 4, "1.500s");
        row("milli", 0.02, "20.000", 3, "20.000ms");
        row("nano", 2.5e-9, "2.500", 1, "2.500ns");
        row("pico", 5e-12, "5.000", 0, "5.000ps");
        row("zero", 0, "0.000", 0, "0.000ps");
        row("small negative is pico", -5e-10, "-500.000", 0, "-500.000ps");
        row("negative milli", -0.5, "-500.000", 3, "-500.000ms");
        row("negative seconds", -2, "-2.000", 4, "-2.000s");
    }
    void time() { checkEditor(SetTimeEditor, {"ps", "ns", "us", "ms", "s"}); }

    void percent_data() {
        columns();
        row("half", 0.5, "50.00", 0, "50.00%");
        // Percent keeps two decimals: 0.00125 is 0.125 percent, shown as 0.13.
        row("small", 0.00125, "0.13", 0, "0.13%");
        row("negative", -0.25, "-25.00", 0, "-25.00%");
    }
    void percent() { checkEditor(SetPercentEditor, {"%"}); }

    // The unit follows the index the list really holds, and the text is read back from the box.
    void unitFollowsTheList() {
        fillUnits({"MV", "kV", "V"});
        // No "mV" entry: the list selects nothing, which reads as the last unit.
        QCOMPARE(SetVoltEditor(box, units, 0.0015), QStringLiteral("1.500uV"));
        QCOMPARE(units.currentIndex(), -1);
        QCOMPARE(SetVoltEditor(box, units, 1500), QStringLiteral("1.500kV"));

        fillUnits({"ps", "ns", "us", "ms", "s"});
        // Three characters cut "500.000" to "500", so a result of "500us" shows that the number
        // came from the box. The limit is then put back to Qt's default because the box is shared.
        box.setMaxLength(3);
        QCOMPARE(SetTimeEditor(box, units, 0.0005), QStringLiteral("500us"));
        box.setMaxLength(32767);
    }
};

QTEST_MAIN(NumberEditorsTest)
#include "numbereditors_qtest.moc"
