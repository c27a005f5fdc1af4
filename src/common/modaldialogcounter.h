// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Counts the program's modal dialogs open over the main window; while the count is above 0
// the tray icon only brings the main window forward. Owned by the application; dialogs hold
// a Scope for as long as they are open.
class ModalDialogCounter
{
public:
    int count() const { return m_count; }

    class Scope
    {
    public:
        // A null counter counts nothing.
        explicit Scope(ModalDialogCounter *counter) : m_counter(counter)
        {
            if (m_counter)
                ++m_counter->m_count;
        }
        ~Scope()
        {
            if (m_counter)
                --m_counter->m_count;
        }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        ModalDialogCounter *m_counter;
    };

private:
    int m_count = 0;
};
