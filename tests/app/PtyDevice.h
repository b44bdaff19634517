#pragma once

#include <QByteArray>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace kelsun::test {

// A pseudo-terminal whose slave the window opens as its serial port: the test plays the device
// (or an adapter) on the master side. Nothing answers unless the test writes to the master;
// closing the master is the adapter leaving (the port hangs up).
class PtyDevice {
public:
    PtyDevice() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            path_ = ptsname(master_);
        }
    }
    ~PtyDevice() { Unplug(); }
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    void Unplug() {
        if (master_ >= 0) {
            close(master_);
            master_ = -1;
        }
    }
    int Master() const { return master_; }
    const std::string& Path() const { return path_; }
    QByteArray ReadAll() const {
        QByteArray bytes;
        char buffer[256];
        for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, n);
        }
        return bytes;
    }

private:
    int master_ = -1;
    std::string path_;
};

} // namespace kelsun::test
