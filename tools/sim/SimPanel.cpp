/*
 * Keeps a small front panel state that key commands change and that each screen read draws into a
 * 320 x 234 byte image. installPanel registers one handler per key word and replaces the
 * instrument's ":LCD:DATA" handler; they all share one PanelModel, which is also returned to the
 * caller. The key handlers keep the knob positions within limits, and panelScreen turns them into
 * offsets for the trace and the markers. Drawing runs from back to front, so later shapes cover
 * earlier ones.
 */
#include "tools/sim/SimPanel.h"

#include "tools/sim/SimInstrument.h"
#include "tools/sim/SimTransfer.h"

#include <algorithm>

namespace Sim {

namespace {

// RRGGGBBB, the instrument's one-byte colours.
constexpr char rgb(int r, int g, int b) {
    // Larger values are masked to their bits: rgb(1, 2, 2) is 0x40 | 0x10 | 0x02, or 0x52.
    return char(((r & 3) << 6) | ((g & 7) << 3) | (b & 7));
}
constexpr char Black = rgb(0, 0, 0), Grid = rgb(1, 2, 2), Yellow = rgb(3, 7, 0), Green = rgb(0, 7, 0),
               Red = rgb(3, 0, 0), White = rgb(3, 7, 7), Blue = rgb(0, 2, 6), Orange = rgb(3, 4, 0);

struct Screen {
    QByteArray px = QByteArray(320 * 234, Black);
    void set(int x, int y, char c) {
        // Points off the screen are dropped, so box and frame need no clipping of their own.
        // Without the x test, a point at x = 320 would land at the start of the next row.
        if (x >= 0 && x < 320 && y >= 0 && y < 234) px[y * 320 + x] = c;
    }
    void box(int x0, int y0, int w, int h, char c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                set(x, y, c);
    }
    void frame(int x0, int y0, int w, int h, char c) {
        for (int x = x0; x < x0 + w; ++x)
            set(x, y0, c), set(x, y0 + h - 1, c);
        for (int y = y0; y < y0 + h; ++y)
            set(x0, y, c), set(x0 + w - 1, y, c);
    }
};

// Each word follows ":KEY" to form a header such as ":KEY:RUN". ":LOCK" is not listed, so the
// instrument's own ":KEY:LOCK" handler stays in force.
const char* const keyWords[] = {":MNUOFF", ":RUN", ":AUTO", ":MEASURE", ":ACQUIRE", ":STORAGE", ":CURSOR",
                                ":DISPLAY", ":UTILITY", ":F1", ":F2", ":F3", ":F4", ":F5", ":FUNCTION",
                                ":+FUNCTION", ":-FUNCTION", ":CHANNEL1", ":CHANNEL2", ":MATH", ":REF", ":LA",
                                ":OFF", ":V_SCALE_INC", ":V_SCALE_DEC", ":PROMPT_V", ":V_POS_INC",
                                ":V_POS_DEC", ":PROMPT_V_POS", ":MNUTIME", ":H_SCALE_INC", ":H_SCALE_DEC",
                                ":PROMPT_H", ":H_POS_DEC", ":H_POS_INC", ":PROMPT_H_POS", ":MNUTRIG",
                                ":TRIG%50", ":TRIG_LVL_INC", ":TRIG_LVL_DEC", ":PROMPT_TRIG_LVL"};

// The step a knob line carries (" 0", " 2" ... " 50"); each line moves at least one unit.
int knobStep(const Command& c) {
    // toInt gives 0 for a missing or unreadable argument, which becomes 1, as does a negative one.
    return std::max(1, c.argument.toInt());
}

} // namespace

QByteArray panelScreen(const PanelModel& p, bool keysLocked, const QByteArray& ch1) {
    Screen s;
    // The 12 x 8 division graticule of the waveform area, 250 x 200 from (10, 17).
    for (int i = 0; i <= 12; ++i)
        for (int y = 17; y <= 217; y += 2)
            s.set(10 + i * 250 / 12, y, Grid);
    for (int j = 0; j <= 8; ++j)
        for (int x = 10; x <= 260; x += 2)
            s.set(x, 17 + j * 25, Grid);
    // CH1's trace (600 rows from the top of 200), shifted by the vertical position knob.
    const int n = int(ch1.size());
    for (int x = 0; x < 250 && n > 0; ++x) {
        // Each of the 250 columns takes one sample: with 600 samples, column 100 shows sample 240.
        // The cast keeps values above 127 from turning negative where char is signed. Empty input
        // skips the loop and leaves the graticule bare.
        const int row = static_cast<unsigned char>(ch1[std::min(n - 1, x * n / 250)]);
        // Rows count downwards, so a positive position moves the trace up: row 100 at position 30
        // is drawn at y = 87. Values beyond the area are flattened at its edge.
        s.set(10 + x, 17 + std::clamp(row - p.verticalPosition, 0, 199), Yellow);
    }
    // The trigger level and position markers.
    s.box(262, std::clamp(117 - p.triggerLevel, 17, 214), 6, 3, Orange);
    s.box(std::clamp(133 + p.horizontalPosition, 10, 257), 10, 3, 6, Orange);
    // The running state in the top bar: green while running, red while stopped.
    s.box(10, 2, 30, 12, p.running ? Green : Red);
    // The key lock: a white frame with a box inside while the keys are locked.
    s.frame(46, 2, 12, 12, White);
    if (keysLocked) s.box(49, 5, 6, 6, White);
    // The menu column at the right: the chosen F key lit, and one marker per key pressed.
    for (int k = 1; k <= 5; ++k) {
        const int y = 17 + (k - 1) * 42;
        s.frame(270, y, 48, 38, Blue);
        if (k == p.menuKey) s.box(272, y + 2, 44, 34, Blue);
    }
    // The marker steps one pixel per screen read and is back at x = 270 when frame reaches 48.
    s.box(270 + (p.frame % 48), 226, 2, 4, White);
    return s.px;
}

std::shared_ptr<PanelModel> installPanel(SimInstrument& sim, const std::shared_ptr<SimTransfer>& transfer) {
    auto panel = std::make_shared<PanelModel>();
    for (const char* word : keyWords) {
        const QString w = QString::fromLatin1(word);
        sim.registerHandler(QStringLiteral(":KEY") + w, [panel, w](SimInstrument&, const Command& c, Answer&) {
            // A query presses no key: it is passed on to the fallbacks and the settings map, and
            // the panel stays as it is.
            if (c.query) return false;
            panel->lastKey = w;
            if (w == QLatin1String(":RUN")) panel->running = !panel->running;
            // The size test keeps ":FUNCTION" out; ":F3" gives 3.
            if (w.startsWith(QLatin1String(":F")) && w.size() == 3) panel->menuKey = w.at(2).digitValue();
            if (w == QLatin1String(":V_POS_INC")) panel->verticalPosition += knobStep(c);
            if (w == QLatin1String(":V_POS_DEC")) panel->verticalPosition -= knobStep(c);
            if (w == QLatin1String(":H_POS_INC")) panel->horizontalPosition += knobStep(c);
            if (w == QLatin1String(":H_POS_DEC")) panel->horizontalPosition -= knobStep(c);
            if (w == QLatin1String(":TRIG_LVL_INC")) panel->triggerLevel += knobStep(c);
            if (w == QLatin1String(":TRIG_LVL_DEC")) panel->triggerLevel -= knobStep(c);
            // Limiting at once means that turns beyond the end are not stored up: from 80, a step
            // of 50 stops at 100, and a step back of 10 then shows at 90.
            panel->verticalPosition = std::clamp(panel->verticalPosition, -100, 100);
            panel->horizontalPosition = std::clamp(panel->horizontalPosition, -120, 120);
            panel->triggerLevel = std::clamp(panel->triggerLevel, -100, 100);
            return true;
        });
    }
    // A weak pointer lets the screen handler use the transfer model without keeping it alive. Once
    // the model is gone, the screen is drawn without a trace.
    const std::weak_ptr<SimTransfer> model = transfer;
    sim.registerHandler(QStringLiteral(":LCD:DATA"), [panel, model](SimInstrument& s, const Command& c, Answer& a) {
        if (!c.query) return false;
        ++panel->frame;
        const auto m = model.lock();
        a = Answer::block(panelScreen(*panel, s.keysLocked, m ? m->samples(QStringLiteral("CHANNEL1")) : QByteArray()));
        return true;
    });
    return panel;
}

} // namespace Sim
