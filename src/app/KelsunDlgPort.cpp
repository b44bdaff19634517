// The PC's serial port: the port and line-setting lists, opening and closing, hot-plug.
#include "app/KelsunDlg.h"

namespace kelsun {

bool CKelsunDlg::PortOpen() const {
    return false;
}

int CKelsunDlg::SendAndWait(std::span<const std::uint8_t> /*frame*/, int /*settleMs*/) {
    return 0;
}

} // namespace kelsun
