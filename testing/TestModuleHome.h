#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

class TUserDialogs;
class TxpDataModule;

namespace xp::testing {

// A home folder of its own (settings file, registry) with the tests'
// settings key and a fresh user on the application object, for as long as
// it lives; HOME and the application object's institution and options are
// restored after, so that no case leaves them to the cases after it in the
// same program. The folder itself stays until the
// program ends: the process's loggers keep writing where an earlier case
// made them.
class TestModuleHome
{
public:
    TestModuleHome();
    ~TestModuleHome();
    TestModuleHome(const TestModuleHome &) = delete;
    TestModuleHome &operator=(const TestModuleHome &) = delete;

    bool isValid() const { return m_home.isValid(); }
    QString path() const { return m_home.path(); }
    QString filePath(const QString &Name) const { return m_home.filePath(Name); }

private:
    struct AppState
    {
        bool MenuMode, ConsMode, IsLessonPair, ShowKioskWebFooter, SchoolTypeIsOne, ShowHidenDivisions, CheckVus,
            SecurityAdmin, AdminGroup;
        int SchoolType;
        QString GOUName, GOUShort, DepName, EduPeriod, ResidingTown, Language, DomainName, DomainLoginUser,
            DatabaseVersion;
        QImage GOULogo, DepLogo;
    };

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    AppState m_oldApp;
};

// A data module as the tests use it: these dialogs, short pauses.
void prepareTestModule(TxpDataModule &Module, TUserDialogs *Dialogs);

} // namespace xp::testing
