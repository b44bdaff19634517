#pragma once

#include <memory>
#include <string>

namespace kelsun {

// A pseudo-terminal whose master side the simulator plays: a client opens SlavePath() like a
// serial port. The master is non-blocking. The simulator keeps one slave descriptor of its own
// open (raw, 9600 8N1 until a client sets otherwise), so that the master never sees a hang-up
// between clients and the line keeps its settings.
class PseudoTerminal {
public:
    // Nothing, with `error` set to the failing call and its reason, when the system has no
    // pseudo-terminal to give.
    static std::unique_ptr<PseudoTerminal> Open(std::string& error);

    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int MasterFd() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }

private:
    PseudoTerminal(int master, int heldSlave, std::string slavePath);

    int master_;
    int heldSlave_;
    std::string slavePath_;
};

} // namespace kelsun
