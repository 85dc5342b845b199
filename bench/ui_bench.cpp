#include <benchmark/benchmark.h>

#include "bench/ratios.h"

#include "platform/core/world.h"
#include "platform/headless/test_world.h"
#include "platform/render/draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

using namespace platform;

namespace {

// A scaled overlay canvas with 200 widgets: 40 panels, each with a button and its label, an
// image, a toggle and a slider, laid out in a 5 x 8 grid.
class WidgetScreen {
  public:
    WidgetScreen() {
        Object::Create("EventSystem")->AddComponent<EventSystem>();
        auto canvasObject = Object::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<GraphicRaycaster>();
        auto scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = 0.5f;
        for (int i = 0; i < 40; ++i) {
            auto panel = EnsureUIRect(*Object::Create("Panel", canvasObject));
            panel->SetAnchors({(i % 5) / 5.0f, (i / 5) / 8.0f}, {(i % 5 + 1) / 5.0f, (i / 5 + 1) / 8.0f});
            panel->SetSizeDelta({-10, -10});
            auto button = Object::Create("Button", panel->objectRef());
            button->AddComponent<Image>();
            button->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
            auto label = Object::Create("Label", button)->AddComponent<TextLabel>();
            label->SetText("Play");
            label->rectTransform()->StretchToParent();
            auto icon = Object::Create("Icon", panel->objectRef())->AddComponent<Image>();
            icon->rectTransform()->SetAnchoredPosition({0, 60});
            auto toggle = Object::Create("Toggle", panel->objectRef());
            toggle->AddComponent<Image>();
            toggle->AddComponent<Toggle>();
            toggle->GetComponent<UIRect>()->SetAnchoredPosition({-60, -60});
            auto slider = Object::Create("Slider", panel->objectRef());
            slider->AddComponent<Image>();
            slider->AddComponent<Slider>();
            slider->GetComponent<UIRect>()->SetAnchoredPosition({60, -60});
        }
        tw.Step();
    }

    headless::TestWorld tw;
    int clicks = 0;
};

// Against the figure measured before the layout was kept between frames, and the aim.
void ReportAgainstToday(benchmark::State& state) {
    ReportRatio(state, "ratio_to_today", 453e-6);
    ReportRatio(state, "ratio_to_aim", 150e-6);
}

// One hit test and the draw list of a frame, whose render hook brings the layout up to date.
void BM_UIFrameWith200Widgets(benchmark::State& state) {
    WidgetScreen screen;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UIRaycast::Top({540, 1800}));
        auto list = DrawList::Collect(nullptr);
        benchmark::DoNotOptimize(list.entries().size());
    }
    ReportAgainstToday(state);
}
BENCHMARK(BM_UIFrameWith200Widgets)->Unit(benchmark::kMicrosecond);

// The same frame when a panel's size changes every frame, so the layout is rebuilt each time.
void BM_UIFrameWith200WidgetsRelaidOut(benchmark::State& state) {
    WidgetScreen screen;
    auto panel = Object::FindActive("Canvas/Panel")->GetComponent<UIRect>();
    float grow = 0;
    for (auto _ : state) {
        panel->SetSizeDelta({-10 + grow, -10});
        grow = grow > 0 ? 0 : 1;
        benchmark::DoNotOptimize(UIRaycast::Top({540, 1800}));
        auto list = DrawList::Collect(nullptr);
        benchmark::DoNotOptimize(list.entries().size());
    }
    ReportAgainstToday(state);
}
BENCHMARK(BM_UIFrameWith200WidgetsRelaidOut)->Unit(benchmark::kMicrosecond);

// One press and its release on a button, through the event system's frames.
void BM_UIPointerPressOver200Widgets(benchmark::State& state) {
    WidgetScreen screen;
    for (auto _ : state) {
        screen.tw.Tap({108, 1800});
        screen.tw.Step(2);
    }
    if (screen.clicks != static_cast<int>(state.iterations()))
        state.SkipWithError("a press missed its button");
}
BENCHMARK(BM_UIPointerPressOver200Widgets);

}  // namespace
