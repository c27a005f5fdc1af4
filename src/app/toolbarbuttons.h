// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/commandid.h"

#include <QIcon>
#include <QString>

#include <vector>

// The icon toolbar: a row of large buttons along the top of the window and a row of small ones
// above the tree. Each button carries an index, a tag naming its command and a tooltip.
namespace ToolbarButtons {

struct Button
{
    int index;
    const char *tag;
    const char *tooltip;
    CommandId command;
    bool large; // 32-pixel icon in the top row; otherwise 16 pixels above the tree
};

// Both rows, left to right.
const std::vector<Button> &all();
// The picture of a button.
QIcon icon(const Button &button);

} // namespace ToolbarButtons
