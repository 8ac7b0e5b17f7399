#include "app/TranslateSettings.h"

#include "controller/CtrlSettings.h"

namespace SettingWords {

const Rule RunStop{{{"RUN", "运行", 86}}, 87};
const Rule OnOff{{{"ON", "打开", 88}}, 89};
const Rule ChannelCoupling{{{"AC", "交流", 101}, {"DC", "直流", 102}}, 105};
const Rule Threshold{{{"USER", "用户定义", 90}}, Keep};
const Rule GroupSize{{{"BIG", "大", 91}}, 92};
const Rule TriggerType{{{"EDGE", "边沿触发", 93},
                        {"PULSE", "脉宽触发", 94},
                        {"SLOPE", "斜率触发", 96},
                        {"VIDEO", "视频触发", 95}},
                       Keep};
const Rule Sampling{{{"REAL_TIME", "实时采样", 133}}, 134};
const Rule Acquisition{{{"NORMAL", "普通", 135}, {"PEAKDETECT", "峰值检测", 136}}, 137};
const Rule DisplayType{{{"VECTORS", "矢量", 138}}, 139};
const Rule Grid{{{"FULL", "完全", 140}, {"HALF", "半网格", 141}}, 142};
const Rule Sweep{{{"AUTO", "自动", 106}, {"NORMAL", "普通", 107}}, 108};
const Rule Coupling{{{"AC", "交流", 101}, {"DC", "直流", 102}, {"LF", "低频抑制", 103}}, 104};
const Rule EdgeSlope{{{"RISING", "上升沿", 109}, {"FALLING", "下降沿", 110}}, 111};
const Rule Pulse{{{"+Less Than", "正脉宽小于", 112},
                  {"-Less Than", "负脉宽小于", 113},
                  {"+Greater Than", "正脉宽大于", 114},
                  {"-Greater Than", "负脉宽大于", 115},
                  {"+Equal", "正脉宽等于", 116}},
                 117};
const Rule Slope{{{"+Less Than", "上升沿小于", 124},
                  {"-Less Than", "下降沿小于", 125},
                  {"+Greater Than", "上升沿大于", 126},
                  {"-Greater Than", "下降沿大于", 127},
                  {"+Equal", "上升沿等于", 128}},
                 129};
const Rule VideoPolarity{{{"POSITIVE", "正极性", 118}}, 119};
const Rule VideoSync{{{"ALLlines", "所有行", 120}, {"LINE", "指定行", 121}, {"ODDfield", "奇数场", 122}},
                     123};
const Rule PatternCode{{{"RISING", "上升沿", 109}, {"FALLING", "下降沿", 110}}, Keep};
const Rule DurationQualifier{{{"Less Than", "小于", 130}, {"Greater Than", "大于", 131}}, 132};
const Rule EdgeSource{{{"AC", "市电", 100}}, Keep};

void translate(QString& field, const Rule& rule, int old) {
    for (const Word& w : rule.words)
        if (field == QString::fromUtf8(old == 1 ? w.english : w.chinese)) {
            field = Lang::DisplayText[static_cast<std::size_t>(w.entry)];
            return;
        }
    if (rule.otherwise != Keep) field = Lang::DisplayText[static_cast<std::size_t>(rule.otherwise)];
}

int triggerTypeOf(const QString& method, int old) {
    static const Word types[] = {{"EDGE", "边沿触发", 93},        {"PULSE", "脉宽触发", 94},
                                 {"SLOPE", "斜率触发", 96},       {"VIDEO", "视频触发", 95},
                                 {"ALTERNATIVE", "交替触发", 97}, {"PATTERN", "码型触发", 98},
                                 {"DURATION", "持续时间触发", 99}};
    for (int i = 0; i < 7; ++i)
        if (method == QString::fromUtf8(old == 1 ? types[i].english : types[i].chinese)) return i;
    return -1;
}

} // namespace SettingWords

void TranslateSettingTexts(int newLanguage, int oldLanguage) {
    SettingWords::translateSettings(CtrlState::CtrlSettings, newLanguage, oldLanguage);
}
