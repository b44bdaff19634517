#pragma once

#include <cstdint>
#include <string>

namespace kelsun {

// The operation of the serial layer that failed. The open sequence runs the steps in
// this order; each step names the system call that does the job the port driver setup
// needs at that point (POSIX first, then Windows):
//   Open             POSIX: a look for other programs that have the device open already
//                    (see OtherPortHolders), open() of the device path, then flock() so that
//                    no other program (root included) holds the port at the same time.
//                    Windows: CreateFileW, exclusive by nature
//   Timeouts         Windows only: SetCommTimeouts, which makes reads return at once
//   Exclusive        POSIX: ioctl(TIOCEXCL): the terminal refuses further opens (the driver
//                    preparation step; also where a path that is no terminal fails).
//                    Windows: SetupComm, the driver's queue sizes
//   GetLineSettings  ioctl(TCGETS2); GetCommState
//   SetLineSettings  ioctl(TCSETS2) with the chosen settings, read back and checked;
//                    SetCommState
//   ModemLines       POSIX only: ioctl(TIOCMBIC) holds DTR and RTS off (Windows: in the DCB)
//   QueryStatus      ioctl(FIONREAD); ClearCommError (the status query)
//   EventMask        Windows only: SetCommMask, the events the receive thread waits for
//   Purge            ioctl(TCFLSH); PurgeComm
//   Write, Read      write(), read() and the bounded wait for a write's completion;
//                    WriteFile, ReadFile and their overlapped completion
enum class SerialStep : std::uint8_t {
    None,
    Open,
    Exclusive,
    GetLineSettings,
    SetLineSettings,
    Timeouts,
    ModemLines,
    QueryStatus,
    EventMask,
    Purge,
    Write,
    Read,
};

// Outcome of a serial operation: success, or the failed step with the system error
// code (errno; GetLastError() on Windows). Every text shown to the user about a serial
// failure comes from here.
class SerialStatus {
public:
    SerialStatus() = default;
    static SerialStatus Failure(SerialStep step, int systemError) {
        return SerialStatus(step, systemError);
    }
    // The open refused because another program has the device open: an Open failure with
    // EBUSY that names the program and its process id.
    static SerialStatus HeldBy(std::string program, int pid);

    bool Ok() const { return step_ == SerialStep::None; }
    SerialStep Step() const { return step_; }
    int SystemError() const { return systemError_; }

    // The message box text. A failed open shows the bare system error code in decimal
    // (for example "16" for a port held by another program, "2" for a missing one; on
    // Windows "5" and "2"); every later step shows the call that failed, such as
    // "ioctl(TCSETS2) failed" or "SetCommState() failed". Empty on success.
    std::string Message() const;
    // The system's description of the error code ("Device or resource busy", "Access is
    // denied."), for a second line under Message(). Empty on success.
    std::string SystemErrorText() const;
    // Who holds the port, for a third line: "已被 minicom（进程 1234）占用" when the open was
    // refused because another program has the device open; empty otherwise.
    std::string HolderText() const;
    // What to do about a failed open the user can fix, for a line beside the system's text:
    // on Linux, for a port the user may not open (EACCES), "没有打开串口的权限：请将用户加入
    // dialout 组（…），重新登录后生效"; empty otherwise.
    std::string AdviceText() const;
    // The program and process id of HeldBy; empty and 0 otherwise.
    const std::string& HolderProgram() const { return holderProgram_; }
    int HolderPid() const { return holderPid_; }

private:
    SerialStatus(SerialStep step, int systemError) : step_(step), systemError_(systemError) {}

    SerialStep step_ = SerialStep::None;
    int systemError_ = 0;
    // Empty unless HeldBy: failures are rare, so the common path carries an empty string only.
    std::string holderProgram_;
    int holderPid_ = 0;
};

} // namespace kelsun
