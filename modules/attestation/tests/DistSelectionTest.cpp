// The distribution choice of the learners' list: the lists with "нет" first
// and an archived entry only when it is the stored one, the preset selected,
// and the SQL values the list writes.

#include "AttestationTestSupport.h"
#include "ModalDriver.h"

#include "xpDistSelectionFormUnit.h"

#include <QLabel>
#include <QListWidget>

namespace {

// Branches and districts in their order, one of each archived.
const char *const kDistFixture = R"SQL(
DELETE FROM cmilitarybranches; DELETE FROM cmilitaryregion;
INSERT INTO cmilitarybranches (cmilitarybranches, name, branch_order, archived) VALUES (9381, 'Сухопутные войска', 1, false),
  (9382, 'Береговые войска', 2, true), (9383, 'Военно-морской флот', 3, false), (9384, 'Воздушно-десантные войска', 3, false);
INSERT INTO cmilitaryregion (cmilitaryregion, name, branch_order, archived) VALUES (9391, 'Западный военный округ', 1, false),
  (9392, 'Северный флот', 2, true);
)SQL";

// Each test owns its dialog through the returned pointer and reads the outcome from the BranchSQL
// and RegionSQL properties, which hold SQL text ready to be written, not the displayed names.
class DistSelection : public attestation_testing::WithAttestationForms<attestation_testing::RowsModuleTest<&kDistFixture>>
{
protected:
    // The dialog as the learners' list opens it: by name, with the presets.
    std::unique_ptr<QDialog> open(const QVariant &Branch, const QVariant &Region)
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpDistSelectionForm");
        // The two presets travel in general-purpose request fields: the branch id as KeyValue and
        // the region id as Tag. An invalid QVariant stands for no stored value.
        request.KeyValue = Branch;
        request.Tag = Region;
        const xp::TFormEntry *entry = m_registry.FindForm(request.Name);
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return nullptr;
        std::unique_ptr<QDialog> d(qobject_cast<QDialog *>(entry->Create(request)));
        EXPECT_NE(d, nullptr);
        if (d) {
            // Both steps are called by name, since only a QDialog is known at this point; they
            // must therefore stay invokable under these names. Prepare goes first, because a
            // preset can be selected only once its list has rows.
            QMetaObject::invokeMethod(d.get(), "Prepare");
            QMetaObject::invokeMethod(d.get(), "RestoreSelection");
        }
        return d;
    }
    static QStringList items(const QListWidget *List)
    {
        // Rows are taken in display order, so a comparison covers the sorting as well as the
        // content.
        QStringList out;
        for (int i = 0; i < List->count(); ++i)
            out << List->item(i)->text();
        return out;
    }
};

TEST_F(DistSelection, WithoutAPresetNothingIsChosenAndArchivedEntriesAreLeftOut)
{
    std::unique_ptr<QDialog> d = open(QVariant(), QVariant());
    ASSERT_NE(d, nullptr);
    auto *f = qobject_cast<TxpDistSelectionForm *>(d.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblRegion->text(), QStringLiteral("Распределение"));
    EXPECT_EQ(f->lblBranch->text(), QStringLiteral("в виды и рода войск"));
    // In order, then by name.
    EXPECT_EQ(items(f->Branch), (QStringList{QStringLiteral("нет"), QStringLiteral("Сухопутные войска"),
                                             QStringLiteral("Военно-морской флот"), QStringLiteral("Воздушно-десантные войска")}));
    EXPECT_EQ(items(f->Region), (QStringList{QStringLiteral("нет"), QStringLiteral("Западный военный округ")}));
    d->show();
    // Qt gives a list without a current row one when it takes the focus, but does not select it.
    // That must not count as a choice, so the values are read only after the focus has been
    // handled.
    f->Branch->setFocus();
    QApplication::processEvents();
    // An empty string means that nothing was chosen, unlike the text "NULL" that choosing "нет"
    // gives.
    EXPECT_EQ(d->property("BranchSQL").toString(), QString());
    EXPECT_EQ(d->property("RegionSQL").toString(), QString());
}

TEST_F(DistSelection, AnArchivedPresetIsListedAndSelectedAndTheChoicesGiveTheirValues)
{
    std::unique_ptr<QDialog> d = open(QVariant(9382), QVariant(9392));
    ASSERT_NE(d, nullptr);
    auto *f = qobject_cast<TxpDistSelectionForm *>(d.get());
    ASSERT_NE(f, nullptr);
    // Row 0 is "нет" and row 1 the entry with order 1, so the archived branch with order 2 stands
    // in its sorted place, at row 2, and not at the end.
    EXPECT_EQ(items(f->Branch).value(2), QStringLiteral("Береговые войска"));
    EXPECT_EQ(f->Branch->currentItem()->text(), QStringLiteral("Береговые войска"));
    EXPECT_EQ(items(f->Region), (QStringList{QStringLiteral("нет"), QStringLiteral("Западный военный округ"),
                                             QStringLiteral("Северный флот")}));
    EXPECT_EQ(d->property("BranchSQL").toString(), QStringLiteral("9382"));
    EXPECT_EQ(d->property("RegionSQL").toString(), QStringLiteral("9392"));
    // "нет" clears the stored value.
    f->Region->setCurrentRow(0);
    EXPECT_EQ(d->property("RegionSQL").toString(), QStringLiteral("NULL"));
    f->Branch->setCurrentRow(1);
    // Row 1 is branch 9381. The static helper reads the key straight from a list, without going
    // through the dialog's property.
    EXPECT_EQ(TxpDistSelectionForm::GetComboKeySQL(f->Branch), QStringLiteral("9381"));
    // OK is the default button; Escape cancels.
    xp::testing::ModalDriver driver;
    // The step is queued before exec(), which does not return until the dialog closes; the lambda
    // then runs while the dialog is open.
    driver.then([](QWidget *w) {
        EXPECT_EQ(xp::testing::ModalDriver::describe(w).defaultButton, QStringLiteral("OK"));
        w->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
    });
    EXPECT_EQ(d->exec(), QDialog::Accepted);
    // The same dialog is run a second time, so closing it with OK must leave it usable.
    driver.key(Qt::Key_Escape);
    EXPECT_EQ(d->exec(), QDialog::Rejected);
}

TEST_F(DistSelection, TheListQueryAsTheListsSendIt)
{
    // The first half of the union takes the entries in use, the second an archived one with the
    // stored key. Without a preset that key becomes 0, which matches none of the fixture's ids.
    // branch_order is selected in both halves because the outer ORDER BY needs it. "нет" does not
    // come from this query. The text is compared exactly, so even a changed space or line break
    // fails the test.
    EXPECT_EQ(TxpDistSelectionForm::ListSQL(QStringLiteral("cmilitaryregion"), QStringLiteral("cmilitaryregion"),
                                            QStringLiteral("name"), QVariant()),
              QStringLiteral(" SELECT Key, DATA FROM ((SELECT \r\ncmilitaryregion as Key, COALESCE(name,'') as Data, "
                             "branch_order\r\nFROM cmilitaryregion\r\n WHERE not archived \r\n) UNION (SELECT \r\ncmilitaryregion "
                             "as Key, COALESCE(name,'') as Data, branch_order\r\nFROM cmilitaryregion\r\n WHERE archived AND "
                             "cmilitaryregion = 0\r\n) ) a ORDER BY branch_order,Data; "));
}

} // namespace
