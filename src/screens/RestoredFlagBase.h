#pragma once

// The task-bar icon's flag that tells a window activated next that the
// application was just restored from the icon's menu.
class RestoredFlagBase
{
public:
    virtual ~RestoredFlagBase() = default;

    virtual bool IsRestored() const = 0;
    virtual void SetRestored(bool restored) = 0;
};
