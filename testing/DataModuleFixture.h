#pragma once

#include "ConnectionFixture.h"
#include "RecordingUserDialogs.h"
#include "TestModuleHome.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QTemporaryDir>

#include <memory>

namespace xp::ds::testing {

// The data module against the in-process data service and the suite's
// database. Every test gets its own home folder (settings file, registry)
// and a configured settings key; the module is created without dialogs
// answered, its connection aimed at the service but not open.
class DataModuleTest : public ConnectionTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    TxpDataModule &dm() { return *m_dm; }
    // Host, port and database of the service on the module's connection.
    void aimAtService();
    // aimAtService and OpenConnection(true), then the connection logs in as
    // the fixtures' account (the application object's user is left alone)
    // unless logIn is false: the login tests log in themselves.
    void connectModule(bool logIn = true);
    // A new module (the old one is freed first), dialogs wired.
    void recreateModule();

    // SQL texts the service got for a command code since record().
    QStringList sqlOf(qint32 code) const;
    // Runs SQL through the module's own session and returns the first value as text.
    QString value(const QString &sql);
    // A person with a login and the stored password form of "secret".
    qint32 addPerson(const QString &login, const QString &lastName, const QString &firstName = QStringLiteral("Иван"),
                     const QString &patronymic = QStringLiteral("Иванович"));
    static QString secretForm() { return QStringLiteral("*14E65567ABDB5135D0CFD9A70B3032C179A49EE7"); }
    QString settingsFile() const;

    static constexpr qint32 QueryCode = 5;
    static constexpr qint32 ExecCode = 6;

    xp::testing::RecordingUserDialogs m_dialogs;
    std::unique_ptr<TxpDataModule> m_dm;
    std::unique_ptr<xp::testing::TestModuleHome> m_home;
};

} // namespace xp::ds::testing
