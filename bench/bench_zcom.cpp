// Calls through the component layer against the direct C++ call: a call by
// name (GetIDsOfNames, then Invoke), a call by dispid, the call through the
// C++ interface, and an event fired to one sink against the sink's own
// Invoke called directly.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "../tests/platform/zatl/Ticker.h"
#include "../tests/servers/toy/ToyInterfaces.h"
#include "zwin/Root.h"
#include "zscript/EventRecorder.h"

namespace {

// The toy server registered in a fresh root; one counter.
struct Toy {
  Toy() {
    char pattern[] = "/tmp/zgeo-bench-root-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    root = pattern;
    zwin_set_root(root.c_str());
    zcom_register_server(ZCOM_TOY_SERVER, true);
    CoCreateInstance(CLSID_ToyCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IToyCounter,
                     reinterpret_cast<void**>(&counter));
  }
  ~Toy() {
    if (counter != nullptr) counter->Release();
    zwin_set_root(nullptr);
    if (!root.empty()) std::filesystem::remove_all(root);
  }
  std::string root;
  IToyCounter* counter = nullptr;
};

Toy& toy() {
  static Toy instance;
  return instance;
}

void set_short_arg(VARIANT* arg) {
  VariantInit(arg);
  arg->vt = VT_I4;
  arg->lVal = 1;
}

void BM_DirectCall(benchmark::State& state) {
  IToyCounter* counter = toy().counter;
  if (counter == nullptr) return state.SkipWithError("no toy server");
  LONG result = 0;
  for (auto _ : state) {
    counter->addShort(1, &result);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_DirectCall);

void BM_InvokeByDispid(benchmark::State& state) {
  IToyCounter* counter = toy().counter;
  if (counter == nullptr) return state.SkipWithError("no toy server");
  VARIANT arg;
  set_short_arg(&arg);
  DISPPARAMS params{&arg, nullptr, 1, 0};
  VARIANT result;
  for (auto _ : state) {
    counter->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    benchmark::DoNotOptimize(result.lVal);
  }
}
BENCHMARK(BM_InvokeByDispid);

void BM_CallByName(benchmark::State& state) {
  IToyCounter* counter = toy().counter;
  if (counter == nullptr) return state.SkipWithError("no toy server");
  VARIANT arg;
  set_short_arg(&arg);
  DISPPARAMS params{&arg, nullptr, 1, 0};
  VARIANT result;
  LPCOLESTR names[1] = {u"addShort"};
  for (auto _ : state) {
    DISPID dispid = DISPID_UNKNOWN;
    counter->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid);
    counter->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    benchmark::DoNotOptimize(result.lVal);
  }
}
BENCHMARK(BM_CallByName);

// The firing builds its arguments (one text copy) and calls the sink.
void BM_FireToOneSink(benchmark::State& state) {
  auto* ticker = new zatl::CreatableObject<CTicker>();
  ticker->AddRef();
  zscript::EventRecorder* sink = zscript::EventRecorder::create();
  DWORD cookie = 0;
  ticker->point_ITickerEvents.Advise(sink, &cookie);
  size_t fired = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ticker->Fire_onTick(1, 0.5, u"t"));
    if (++fired == 4096) {  // the recorder keeps every event: trim it now and then
      state.PauseTiming();
      ticker->point_ITickerEvents.Unadvise(cookie);
      sink->Release();
      sink = zscript::EventRecorder::create();
      ticker->point_ITickerEvents.Advise(sink, &cookie);
      fired = 0;
      state.ResumeTiming();
    }
  }
  ticker->point_ITickerEvents.Unadvise(cookie);
  sink->Release();
  ticker->Release();
}
BENCHMARK(BM_FireToOneSink);

// The same sink called directly with the same arguments made by hand.
void BM_SinkInvokeDirect(benchmark::State& state) {
  zscript::EventRecorder* sink = zscript::EventRecorder::create();
  size_t fired = 0;
  for (auto _ : state) {
    VARIANT args[3];
    args[2].vt = VT_I4;
    args[2].lVal = 1;
    args[1].vt = VT_R8;
    args[1].dblVal = 0.5;
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(u"t");
    DISPPARAMS params{args, nullptr, 3, 0};
    VARIANT result;
    VariantInit(&result);
    sink->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    VariantClear(&args[0]);
    if (++fired == 4096) {
      state.PauseTiming();
      sink->Release();
      sink = zscript::EventRecorder::create();
      fired = 0;
      state.ResumeTiming();
    }
  }
  sink->Release();
}
BENCHMARK(BM_SinkInvokeDirect);

}  // namespace
