#pragma once
// The loggers that several units write to, by the category (file) name the
// system gives them; one definition each, so that unity batches never clash.
#include "cxlogger.h"

inline TLogger *krdbLog()
{
    return TLogSystem::GetLogger(QStringLiteral("krdb"));
}

inline TLogger *dataLog()
{
    return TLogSystem::GetLogger(QStringLiteral("data"));
}

inline TLogger *formsLog()
{
    return TLogSystem::GetLogger(QStringLiteral("forms"));
}

inline TLogger *pecLog()
{
    return TLogSystem::GetLogger(QStringLiteral("PEC"));
}
