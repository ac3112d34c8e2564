#pragma once

// New passwords for the selected persons, with the report of the logins and
// passwords, and the export of their accounts to a Windows domain by the
// domain's tools dsadd and dsmod.

#include "xpFormUnit.h"

#include <QStringList>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace xp {
class TModuleRegistry;
}

// The random source of the passwords: the system's secure generator in the
// program; tests give a seeded one.
class TPasswordRandom
{
public:
    virtual ~TPasswordRandom();
    // Uniform 0..N-1; 0 for N of 1 or less.
    virtual int Uniform(int N) = 0;
};

// The user list of a domain: the common names of the user objects under the
// container Base (CN=Users plus the domain components) on the server Domain.
class TDomainDirectory
{
public:
    virtual ~TDomainDirectory();
    virtual bool ListUsers(const QString &Domain, const QString &Base, QStringList &Users, QString &Error) = 0;
};

// Starts one account command and waits for it.
class TAccountCommands
{
public:
    struct TResult
    {
        bool Started = false;
        // The exit code of a finished command; a start failure's code otherwise.
        int Code = 0;
    };
    virtual ~TAccountCommands();
    virtual TResult Run(const QString &Program, const QStringList &Arguments) = 0;
};

// The three seams; nullptr puts the program's own one back.
void SetExportADSeams(TPasswordRandom *Random, TDomainDirectory *Directory, TAccountCommands *Commands);

// One account command: the tool, its arguments for the process and the line
// the user sees (the password left out).
struct TAccountCommand
{
    QString Program;
    QStringList Arguments;
    QString ShownLine;
};

class TxpExportADDialog : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpExportADDialog(QObject *Owner = nullptr);

    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *lblDomain = nullptr;
    QLabel *lblGroup = nullptr;
    QLineEdit *edtDomain = nullptr;
    QLineEdit *edtGroup = nullptr;
    QCheckBox *cbxCreateNewPasswords = nullptr;
    QCheckBox *cbxExportAD = nullptr;
    // The domain's user names, read once per OK.
    QStringList qryUsers;

    QString PeopleList;
    bool ForStudents = false;
    int SchoolYear = 0;

    // The dialog for these persons; the report or the closing message after it.
    static void Execute(const QString &PeopleList, bool ForStudents, int SchoolYear);

    void btnOKClick();
    void cbxCreateNewPasswordsClick();
    void cbxExportADClick();
    QString GeneratePasswords();
    void ShufflePasswordPattern();

    // The password length and case of the options, as the pattern uses them.
    int PasswordLength() const { return m_length; }
    int PasswordCase() const { return m_case; }
    // Position k (0-based) of the pattern: 0 digit, 1 lower case, 2 upper case.
    int PatternClass(int K) const { return m_pattern[size_t(K)]; }

    // "DC=a,DC=b" of the domain "a.b", each label escaped for a name.
    static QString DomainComponents(const QString &Domain);
    // A DNS name: labels of letters, digits and "-", 1 to 63 each, joined by ".".
    static bool IsDomainName(const QString &Domain);
    // A value placed into a distinguished name.
    static QString EscapeDnValue(const QString &Value);
    // A value between double quotes of a Windows command line.
    static QString QuoteArgument(const QString &Value);

private:
    void buildUi();
    void updateButtons();
    bool readDomainUsers();
    void makePasswords();
    // False when the export stopped at a command.
    bool exportAccounts();
    void readOptions();

    static constexpr int PatternSize = 100;
    std::array<int, PatternSize> m_pattern{};
    int m_length = 6;
    int m_case = 0;
    QString m_domain;
};

// Drops the two session tables of the passwords.
void DropPasswordTables();

void registerExportADDialog(xp::TModuleRegistry &Registry);
