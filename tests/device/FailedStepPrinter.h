#pragma once

#include "device/FailureReport.h"

#include <ostream>

namespace kelsun {

// gtest's output for a failed step that was not expected.
inline void PrintTo(const FailedStep& step, std::ostream* out) {
    *out << "{action " << static_cast<int>(step.action) << ", page " << step.pageIndex << ", row "
         << step.row << ", error " << static_cast<int>(step.error) << ", fault "
         << static_cast<int>(step.fault) << ", exception " << int{step.exceptionCode} << ", \""
         << step.reason << "\"" << (step.shown ? ", shown" : "") << "}";
}

} // namespace kelsun
