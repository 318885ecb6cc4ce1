#pragma once

// Enters every icon of the gauge screens in the icon maker table, each
// wired as the screen hands it over: "Exit", "Screen", "Input", "Gps",
// "Hide", "File", "State.ECU", "State.GPS", "State.AIM" and "Devices".
class ToolIcons
{
public:
    ToolIcons() = delete;

    static void registerAll();
};
