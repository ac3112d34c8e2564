// The global options of the demo institution as the form shows them.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "QStringPrintTo.h"
#include "cxImage.h"
#include "xpOptionsFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

// Opens the options form on the demo institution and compares its editors with the expected names,
// paths and numbers. Nothing is saved, so the test covers just the way from the stored options
// into the form. Access is granted through a fixture member that TearDown unsets before it is
// destroyed.
class OptionsDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(OptionsDemo, TheFormShowsTheDemoInstitution)
{
    TxpOptionsForm f;
    f.show();
    EXPECT_EQ(f.GOUNameEdit->toPlainText(), QStringLiteral("Военный институт связи и управления"));
    EXPECT_EQ(f.DEPNameEdit->text(), QStringLiteral("Департамент военного образования"));
    EXPECT_EQ(f.cbHardwareSecurityPath->text(), QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Informzaschita\\SecretNet"));
    // The path above is filled although the check is off: the two are shown independently of each
    // other.
    EXPECT_FALSE(f.cbHardwareSecurity->isChecked());
    EXPECT_EQ(f.minPasswordLengthEdit->value(), 6);
    EXPECT_TRUE(f.PhotoEdit->HasPicture());
    EXPECT_EQ(f.AdmissionRulesPDFedit->text(), QStringLiteral("Правила приема 2026.pdf"));
    EXPECT_TRUE(f.edtPOP3Password->text().isEmpty());
    QStringList names;
    // Names are collected in the order of the panels, so a missing key shortens the list and a
    // changed order fails as well.
    for (const auto &d : f.Directors)
        if (d.Key == QLatin1String("Zam3") || d.Key == QLatin1String("Zam4"))
            names << d.Name->text();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Требуется уточнение"), QStringLiteral("Крылова Светлана Игоревна")}));
    EXPECT_EQ(f.cxcbxClassJournalStyle->currentText(), QStringLiteral("Новый"));
}
