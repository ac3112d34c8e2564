// The learner file's identity rules: names and their history, the foreign
// citizen and the person type, the category, the labels of required
// fields, the passport transfer, integer-only document numbers, the
// distribution lists, the doctoral block and the speciality picker.
#include "xpKadryEditFormUnit.h"

#include "personnel/fiochangeformunit.h"
#include "personnel/xpDepersonalizePFunit.h"
#include "work_programmes/selectoksonewunit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "xpPersonPass.h"
#include "personnel/sportframeunit.h"
#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QTabWidget>

namespace {

bool learnerRowEdited(TBufDataset *DataSet)
{
    return DataSet->Active() && (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
}

} // namespace

QList<QLabel *> TxpKadryEditForm::RequiredLabels() const
{
    return {lbNumber,  lblCountry,  lblSubject, lblNation,  lblIndex,    lblCity,     lblAddress,  lblFamily,
            lblRegistration, lblRank, lblCatSVO, lblLevel,  lblGradDate, lblVUZ,      lblDiplom,   lblSocial1,
            lblSocial2, lblDocType, lblDocSeria, lblDocNumber, lblDocDate, lblDocGiver, lblDocUnit};
}

QList<TcxDBTextEdit *> TxpKadryEditForm::IntValueEdits() const
{
    return {MilPersIdentityNumberEdit, MilDocNumberEdit, MilDocTypeEdit, DrivingLicenseNumberEdit,
            DrivingLicenseTypeEdit};
}

// --- names -----------------------------------------------------------------------

void TxpKadryEditForm::PatronymicEditChange()
{
    if (!Table->ReadOnly && !PatronymicEdit->text().isEmpty() && !cbPatronymic->isChecked())
        cbPatronymic->setChecked(true);
}

void TxpKadryEditForm::cbPatronymicClick()
{
    TBufDataset *people = PeopleTable.get();
    if (Table->ReadOnly || cbPatronymic->isChecked() || !learnerRowEdited(people))
        return;
    people->FieldByName(QStringLiteral("Patronymic"))->SetAsString(QString());
}

void TxpKadryEditForm::FIOHistoryClick()
{
    TBufDataset *people = PeopleTable.get();
    const auto text = [people](const char *Name) {
        TField *f = people->FieldByName(QString::fromLatin1(Name));
        return f->IsNull() ? QString() : f->AsString();
    };
    SavedNames = {text("LastName"), text("Patronymic"), text("FirstName")};
    qint32 historyId = NameChangeId;
    QString lastName, firstName, patronymic;
    std::optional<TFIOCurrentName> current;
    if (Depersonalised)
        current = TFIOCurrentName{SavedNames.at(0), SavedNames.at(1), SavedNames.at(2)};
    if (!ExecuteFIOChange(PersonId, historyId, lastName, firstName, patronymic, current))
        return;
    NameChangeId = historyId;
    if (!learnerRowEdited(people))
        people->Edit();
    people->FieldByName(QStringLiteral("lastname"))->SetAsString(lastName);
    people->FieldByName(QStringLiteral("firstname"))->SetAsString(firstName);
    people->FieldByName(QStringLiteral("patronymic"))->SetAsString(patronymic);
    people->FieldByName(QStringLiteral("haspatronymic"))->SetAsInteger(patronymic.isEmpty() ? 0 : 1);
    MarkChanged();
    // One change per opening of the file.
    FIOHistory->setEnabled(false);
}

void TxpKadryEditForm::btnDepersonalizePFClick()
{
    TBufDataset *people = PeopleTable.get();
    const auto text = [people](const char *Name) {
        TField *f = people->FieldByName(QString::fromLatin1(Name));
        return f->IsNull() ? QString() : f->AsString();
    };
    TxpDepersonalizePFForm dialog(this);
    dialog.LastName = text("LastName");
    dialog.Patronymic = text("Patronymic");
    dialog.FirstName = text("FirstName");
    if (dialog.ShowModal() != 1)
        return;
    if (!learnerRowEdited(people))
        people->Edit();
    people->FieldByName(QStringLiteral("LastName"))->SetAsString(dialog.edSurname->text());
    people->FieldByName(QStringLiteral("Patronymic"))->SetAsString(dialog.edPatronymic->text());
    people->FieldByName(QStringLiteral("FirstName"))->SetAsString(dialog.edName->text());
    Depersonalised = true;
}

// --- citizenship, type and category ---------------------------------------------

QString TxpKadryEditForm::CategoryName() const
{
    TField *category = Table->Active() ? Table->FindField(QStringLiteral("category")) : nullptr;
    if (!category || category->IsNull())
        return QString();
    // Asked of the table: walking the lookup's rows would move its bound combo.
    QString name;
    dataModule().GetStringFromSQL(name, QStringLiteral("SELECT name FROM prep_struc_category WHERE cid = ")
                                            + QString::number(category->AsInteger()));
    return name;
}

void TxpKadryEditForm::foreigncitizenEditcxCheckBoxPropertiesEditValueChanged()
{
    UpdateRequiredLabels();
    RefreshRankList();
}

void TxpKadryEditForm::RefreshRankList()
{
    TqdmQuery *ranks = LookupQuery(QStringLiteral("qryMRank2"));
    if (Destroying || !ranks || !learnerRowEdited(Table))
        return;
    const QString flag = foreigncitizenEdit->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    ranks->Close();
    ranks->SetSQL(xp::format(QStringLiteral("SELECT id_mil_rank, title::varchar(100) FROM military_rank \r\n"
                                            "  WHERE (is_foreign_state = %s or %s)\r\n ORDER BY level"),
                             {flag, flag}));
    ranks->SetConnection(dataModule().qdmConnection());
    ranks->Open();
}

void TxpKadryEditForm::cxPersTypeChange()
{
    // The type as stored; the box shows the same text.
    TField *type = Table->Active() ? Table->FindField(QStringLiteral("PersType")) : nullptr;
    const QString text = type && !type->IsNull() ? type->AsString() : cxPersType->currentText();
    IsMilitary = text != QStringLiteral("Гражданский");
    UpdateRequiredLabels();
}

void TxpKadryEditForm::edtCategoryChange()
{
    TField *category = Table->Active() ? Table->FindField(QStringLiteral("category")) : nullptr;
    const int key = category ? VarToIntDef(category->AsVariant(), 0) : 0;
    const int training = PageControl->indexOf(TrainingPage);
    const bool allowed = AccessObjecLocal(QStringLiteral("Справочники"),
                                          QStringLiteral("Переменный состав. ") + PageControl->tabText(training))
                             .compare(QStringLiteral("Нет"), Qt::CaseInsensitive)
                         != 0;
    PageControl->setTabVisible(training, key == 4 && allowed);
    const bool dpo = CategoryName() == QStringLiteral("Слушатель ДПО");
    lbType->setVisible(dpo);
    cxPersType->setVisible(dpo);
    if (learnerRowEdited(Table)) {
        TField *type = Table->FieldByName(QStringLiteral("perstype"));
        if (type->IsNull() || type->AsString().isEmpty()) {
            type->SetAsString(QStringLiteral("Военный"));
            IsMilitary = true;
        }
    }
    UpdateRequiredLabels();
}

void TxpKadryEditForm::UpdateRequiredLabels()
{
    QList<QLabel *> required = RequiredLabels();
    const bool dpo = CategoryName() == QStringLiteral("Слушатель ДПО");
    const bool foreign = foreigncitizenEdit->isChecked();
    const auto drop = [&required](std::initializer_list<QLabel *> Labels) {
        for (QLabel *l : Labels)
            required.removeAll(l);
    };
    if (!dpo && foreign)
        drop({lbNumber});
    if (dpo) {
        drop({lblNation});
        if (!IsMilitary)
            drop({lblRank, lbNumber});
        if (!foreign)
            drop({lblCountry});
    }
    if (foreign)
        drop({lblDocType, lblDocSeria, lblDocNumber, lblDocDate, lblDocGiver, lblDocUnit});
    if (dpo || foreign)
        drop({lblSubject, lblIndex, lblCity, lblAddress, lblFamily, lblRegistration, lblLevel, lblGradDate, lblVUZ,
              lblDiplom, lblSocial1, lblSocial2});
    const QColor plain = QApplication::palette().color(QPalette::WindowText);
    for (QLabel *l : RequiredLabels()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, required.contains(l) ? QColor(0, 128, 0) : plain);
        l->setPalette(p);
    }
}

// --- passports and numbers -----------------------------------------------------

void TxpKadryEditForm::CopyDataToOldBtnClick()
{
    const auto text = [this](const char *Name) {
        TField *f = Table->FieldByName(QString::fromLatin1(Name));
        return f->IsNull() ? QString() : f->AsString();
    };
    const auto date = [this](const char *Name) {
        TField *f = Table->FieldByName(QString::fromLatin1(Name));
        return f->IsNull() ? 0.0 : double(xp::dateToDays(f->AsDateTime().date()));
    };
    const bool complete = !text("DocumentType").isEmpty() && !text("DocumentSeria").isEmpty()
                          && !text("DocumentNumber").isEmpty() && !text("DocumentWhoGive").isEmpty()
                          && !text("PassportIssuerEntityCode").isEmpty() && qAbs(date("DocumentWhenGive")) >= 0.0001;
    if (!complete) {
        ShowInformation(QStringLiteral("Данные о текущем паспорте не заполнены. Перенос данных невозможен."));
        return;
    }
    const bool previous = !text("olddocumenttype").isEmpty() || !text("olddocumentseria").isEmpty()
                          || !text("olddocumentnumber").isEmpty() || date("olddocumentwhengive") != 0
                          || !text("olddocumentwhogive").isEmpty() || !text("olddocumentcodeofunit").isEmpty();
    if (previous
        && !ConfirmYesNo(QStringLiteral("Данные о ранее выданном паспорте уже заполнены и будут перезаписаны. Продолжить?")))
        return;
    if (!learnerRowEdited(Table))
        Table->Edit();
    const std::pair<const char *, const char *> moves[] = {
        {"olddocumenttype", "DocumentType"},         {"olddocumentseria", "DocumentSeria"},
        {"olddocumentnumber", "DocumentNumber"},     {"olddocumentwhengive", "DocumentWhenGive"},
        {"olddocumentwhogive", "DocumentWhoGive"},   {"olddocumentcodeofunit", "PassportIssuerEntityCode"},
    };
    for (const auto &[to, from] : moves)
        Table->FieldByName(QString::fromLatin1(to))->SetAsVariant(Table->FieldByName(QString::fromLatin1(from))->AsVariant());
    for (const auto &[to, from] : moves)
        Table->FieldByName(QString::fromLatin1(from))->Clear();
}

void TxpKadryEditForm::IntValueEditingDone(TcxDBTextEdit *Edit)
{
    TField *f = Edit->Field();
    if (!f || !learnerRowEdited(Table))
        return;
    bool ok = false;
    Edit->text().toLongLong(&ok);
    if (!ok && !f->IsNull())
        f->Clear();
}

// --- distribution -------------------------------------------------------------------

void TxpKadryEditForm::FillDistributionLists()
{
    const auto fill = [this](QListWidget *List, const char *Table_, const char *Column) {
        List->clear();
        auto *none = new QListWidgetItem(QStringLiteral("нет"), List);
        none->setData(Qt::UserRole, 0);
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT %s, name FROM %s ORDER BY name"),
                       {QString::fromLatin1(Table_), QString::fromLatin1(Table_)}));
        for (q->First(); !q->Eof(); q->Next()) {
            auto *item = new QListWidgetItem(q->Fields()[1]->AsString(), List);
            item->setData(Qt::UserRole, q->Fields()[0]->AsInteger());
        }
        TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Column)) : nullptr;
        const int key = f ? VarToIntDef(f->AsVariant(), 0) : 0;
        int row = 0;
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->data(Qt::UserRole).toInt() == key)
                row = i;
        List->setCurrentRow(row);
    };
    fill(sMilitaryRegion, "cmilitaryregion", "dist_MilitaryRegion");
    fill(sMilitaryBranch, "cmilitarybranches", "dist_MilitaryBranch");
}

namespace {

void learnerStoreListKey(TBufDataset *Table, QListWidget *List, const char *Column)
{
    if (!learnerRowEdited(Table))
        return;
    TField *f = Table->FieldByName(QString::fromLatin1(Column));
    if (QListWidgetItem *item = List->currentItem())
        f->SetAsInteger(item->data(Qt::UserRole).toInt());
    else
        f->Clear();
}

} // namespace

void TxpKadryEditForm::sMilitaryRegionClick()
{
    learnerStoreListKey(Table, sMilitaryRegion, "dist_MilitaryRegion");
}

void TxpKadryEditForm::sMilitaryBranchClick()
{
    learnerStoreListKey(Table, sMilitaryBranch, "dist_MilitaryBranch");
}

// --- doctoral studies ------------------------------------------------------------------

void TxpKadryEditForm::UpdateDoctoralControls()
{
    const int k = cxDBCombobox3->currentIndex();
    cxDBCombobox6->setEnabled(k == 0);
    cxDBCombobox4->setEnabled(k == 3);
}

void TxpKadryEditForm::cxDBCombobox3cxComboBoxPropertiesEditValueChanged()
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    if (!learnerRowEdited(Table))
        Table->Edit();
    const int k = cxDBCombobox3->currentIndex();
    Table->FieldByName(QStringLiteral("doctoral_studies_type_contract"))
        ->SetAsString(k == 3 ? QStringLiteral("по договору - на платной основе") : QString());
    TField *st = Table->FieldByName(QStringLiteral("doctoral_studies_type_st"));
    if (k == 0) {
        if (st->IsNull() || st->AsString().isEmpty())
            st->SetAsString(QStringLiteral("основной штат"));
    } else if (k == 1) {
        st->SetAsString(QStringLiteral("целевая"));
    } else {
        st->SetAsString(QString());
    }
    UpdateDoctoralControls();
}

void TxpKadryEditForm::cxDBCheckBox1cxCheckBoxPropertiesEditValueChanged()
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    if (!learnerRowEdited(Table))
        Table->Edit();
    TField *reason = Table->FieldByName(QStringLiteral("doctoral_studies_reason_not_dissertation"));
    if (cxDBCheckBox1->isChecked()) {
        if (reason->IsNull() || reason->AsString().isEmpty())
            reason->SetAsString(
                QStringLiteral("выпускник докторантуры, завершивший подготовку без защиты диссертации"));
    } else {
        reason->SetAsString(QString());
    }
    cxDBCombobox5->setEnabled(cxDBCheckBox1->isChecked());
}

// --- speciality ---------------------------------------------------------------------------

void TxpKadryEditForm::edtEducationButtonClick()
{
    if (!learnerRowEdited(Table))
        return;
    int id = VarToIntDef(Table->FieldByName(QStringLiteral("EducationalSpecialityID"))->AsVariant(), 0);
    QString title = edtEducation->Text();
    if (!SelectOKSO(id, title))
        return;
    Table->FieldByName(QStringLiteral("EducationalSpecialityID"))->SetAsInteger(id);
    Table->FieldByName(QStringLiteral("EducationalSpeciality"))->SetAsString(title);
    edtEducation->setText(title);
}

// --- physical fitness --------------------------------------------------------------

QString TxpKadryEditForm::AgeCategory(int Age, const QString &Sex)
{
    if (Sex == QStringLiteral("женский")) {
        if (Age < 0 || Age >= 45)
            return QStringLiteral("6-я (женщины 45 лет и старше)");
        if (Age <= 24)
            return QStringLiteral("1-я (женщины до 25 лет)");
        if (Age <= 29)
            return QStringLiteral("2-я (женщины до 30 лет)");
        if (Age <= 34)
            return QStringLiteral("3-я (женщины до 35 лет)");
        if (Age <= 39)
            return QStringLiteral("4-я (женщины до 40 лет)");
        return QStringLiteral("5-я (женщины до 45 лет)");
    }
    if (Age < 0)
        return QStringLiteral("8-я (мужчины 55 лет и старше)");
    static const char *const men[] = {"1-я (мужчины до 25 лет)", "2-я (мужчины до 30 лет)", "3-я (мужчины до 35 лет)",
                                      "4-я (мужчины до 40 лет)", "5-я (мужчины до 45 лет)", "6-я (мужчины до 50 лет)",
                                      "7-я (мужчины до 55 лет)"};
    for (int i = 0; i < 7; ++i)
        if (Age <= 24 + 5 * i)
            return QString::fromUtf8(men[i]);
    return QStringLiteral("8-я (мужчины 55 лет и старше)");
}

void TxpKadryEditForm::LoadFitnessLabels()
{
    TField *birthday = Table->FieldByName(QStringLiteral("Birthday"));
    int age = 0;
    if (!birthday->IsNull()) {
        const QDate born = birthday->AsDateTime().date();
        const QDate today = xp::now().date();
        age = today.year() - born.year();
        if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day()))
            --age;
    }
    lblAge->setText(QString::number(age));
    TField *sex = Table->FieldByName(QStringLiteral("sex"));
    lblAgeCategory->setText(AgeCategory(age, sex->IsNull() ? QString() : sex->AsString()));
    QVariant course;
    dataModule().GetValueFromSQL(
        course, xp::format(QStringLiteral("SELECT MIN(gh.year) FROM groupuser gu  JOIN groupname g ON g.gid=gu.gid AND "
                                          "g.cid=-1 AND xp_is_main_group(g.owner_gid)   JOIN group_history gh ON gh.gid=g.gid    JOIN "
                                          "school_year sy ON sy.xp_key=gh.school_year AND NOW() BETWEEN sy.BegDate AND "
                                          "sy.EndDate WHERE gu.mid=%d AND gu.cid=-1"),
                           {PersonId}));
    if (xp::varIsEmptyOrNull(course))
        lblStudentCategory->setText(QStringLiteral("Курсанты (слушатели)"));
    else
        lblStudentCategory->setText(xp::format(QStringLiteral("%s %d-го курса"),
                                               {QStringLiteral("Курсанты (слушатели)"), VarToIntDef(course, 0)}));
}

void TxpKadryEditForm::cxDBTextEdit2EditingDone()
{
    TField *year = Table->FieldByName(QStringLiteral("sport_rank_year"));
    const QString text = cxDBTextEdit2->text().trimmed();
    if (text.isEmpty())
        return;
    const int current = xp::now().date().year();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value >= 1900 && value <= current)
        return;
    ShowWarning(QStringLiteral("Год выполнения спортивного разряда не может быть равен «") + text
                + QStringLiteral("»,") + QStringLiteral("\r\n")
                + QStringLiteral("так как допустимый год выражается целым числом ") + QStringLiteral("от 1900")
                + QStringLiteral("\r\n") + QStringLiteral("до текущего года (") + QString::number(current)
                + QStringLiteral(") включительно."));
    if (!learnerRowEdited(Table))
        Table->Edit();
    year->Clear();
}

void TxpKadryEditForm::SportFrameAddClick()
{
    // The frame reads the birth date from the personal-file row it was given.
    SportEditFrame1->PersonalFileTable = Table;
    SportEditFrame1->AddRowClick();
}

// --- the pass --------------------------------------------------------------------------

void TxpKadryEditForm::btnPrintPassClick()
{
    if (PersonId > 0)
        PrintPass(PersonId, PassColor);
}

void TxpKadryEditForm::btnRptColorClick()
{
    const QColor colour = QColorDialog::getColor(QColor::fromRgb(QRgb(PassColor)), this);
    if (!colour.isValid())
        return;
    PassColor = int(colour.rgb() & 0xFFFFFF);
    btnRptColor->setStyleSheet(QStringLiteral("background-color: ") + colour.name());
}
