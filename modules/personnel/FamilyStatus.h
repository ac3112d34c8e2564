#pragma once

#include <QStringList>

// The marital states a personal file offers (column familystatus, at most
// 50 characters): the staff's file and the learner's file list the same.
inline QStringList familyStatusItems()
{
    return {QStringLiteral("Никогда не состоял(а) в браке"), QStringLiteral("Состоит в зарегистрированном браке"),
            QStringLiteral("Состоит в незарегистрированном браке"), QStringLiteral("Вдовец (вдова)"),
            QStringLiteral("Разведен(а) официально (развод зарегистрирован)"), QStringLiteral("Разошелся(лась)")};
}
