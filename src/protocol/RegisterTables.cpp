#include "protocol/RegisterTables.h"

namespace kelsun {

using std::chrono::milliseconds;

milliseconds PortReplyWait(std::size_t index) {
    return index < PortRowCount ? milliseconds(register_rows::PortRowDefinitions[index].replyWaitMs)
                                : milliseconds(0);
}

milliseconds BroadcastReplyWait(std::size_t index) {
    return index < BroadcastRowCount
               ? milliseconds(register_rows::BroadcastRowDefinitions[index].replyWaitMs)
               : milliseconds(0);
}

} // namespace kelsun
