#pragma once

#include "LogMessage.h"

// Listener of the log hub. Called on the logging thread with the hub's mutex held: must be quick and must
// not log itself.
class LoggingCallBack
{
public:
    virtual ~LoggingCallBack() = default;
    virtual void newLogMessage(LogMessage const& message) = 0;
};
