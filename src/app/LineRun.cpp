#include "app/LineRun.h"

#include <utility>

namespace kelsun {

namespace {

class EngineRun : public LineRun {
public:
    EngineRun(std::shared_ptr<const LinePlan> plan, LineEnvironment environment,
              LineObserver& observer)
        : engine_(std::move(plan), std::move(environment), observer) {
        engine_.Start();
    }
    void Stop() override { engine_.Stop(); }
    void Wait() override { engine_.Wait(); }

private:
    LineEngine engine_;
};

} // namespace

LineStarter EngineStarter(LineEnvironment environment) {
    return [environment = std::move(environment)](std::shared_ptr<const LinePlan> plan,
                                                  LineObserver& observer) {
        return std::make_unique<EngineRun>(std::move(plan), environment, observer);
    };
}

} // namespace kelsun
