#pragma once

#include "line/LineEngine.h"
#include "line/LinePlan.h"

#include <functional>
#include <memory>

namespace kelsun {

// A started line as the window drives it: the engine in the program, a script of events in tests.
class LineRun {
public:
    virtual ~LineRun() = default;
    // Asks every station to end between transactions; returns at once.
    virtual void Stop() = 0;
    // Blocks until every station has ended: called on a worker, never on the GUI thread.
    virtual void Wait() = 0;
};

// Starts the stations of a prepared line, telling `observer` (which outlives the run) what they do.
using LineStarter =
    std::function<std::unique_ptr<LineRun>(std::shared_ptr<const LinePlan>, LineObserver&)>;

// The production line's engine, one station thread per port, on `environment`'s ports and clock.
LineStarter EngineStarter(LineEnvironment environment);

} // namespace kelsun
