// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the program is in its life: starting up (the first collection is being opened), running,
// or closing down (the exit sequence, which the user may still cancel at the save question).
// The application alone sets it; the parts that behave differently in those phases read it:
// the previous collection is not compacted while starting, the save question offers Cancel
// while closing, automatic saves and hand-offs wait for the running phase.
class ProgramPhase
{
public:
    enum Phase { StartingUp, Running, ClosingDown };

    Phase phase() const { return m_phase; }
    void set(Phase phase) { m_phase = phase; }
    bool isStartingUp() const { return m_phase == StartingUp; }
    bool isRunning() const { return m_phase == Running; }
    bool isClosingDown() const { return m_phase == ClosingDown; }

private:
    Phase m_phase = Running;
};
