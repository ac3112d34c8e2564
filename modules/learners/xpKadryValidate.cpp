// The learner file's checks before every save, its handler of mask-edit
// input errors, the scroll boxes' wheel and the password button.
#include "xpKadryEditFormUnit.h"

#include "personnel/actionframeunit.h"
#include "personnel/awardframeunit.h"
#include "personnel/educationframeunit.h"
#include "personnel/trajectoryframeunit.h"
#include "personnel/vacationframeunit.h"

#include "DateFormat.h"
#include "Field.h"
#include "MaskEdit.h"
#include "cxMaskEdit.h"
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "Streams.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxDBImage.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFormUnit.h"
#include "xpMessageUnit.h"
#include "xpPersonNumbers.h"
#include "xpUtilUnit.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// The stored photo's limit: larger pictures are made smaller before a save.
constexpr qint64 learnerPhotoLimit = 0x80000;

// Reads the data set, not the editor on the form, and gives an empty string for null, so callers
// need only one test for a missing value.
QString learnerBoundText(TBufDataset *DataSet, const char *Name)
{
    TField *f = DataSet->FieldByName(QString::fromUtf8(Name));
    return f->IsNull() ? QString() : f->AsString();
}

// A date column's day number; 0 when empty.
TDateTime learnerDays(TBufDataset *DataSet, const char *Name)
{
    TField *f = DataSet->FindField(QString::fromUtf8(Name));
    // A missing column counts as an empty date, so a comparison that uses it is skipped rather
    // than refused.
    if (!f || f->IsNull())
        return 0;
    return xp::dateToDays(f->AsDateTime().date());
}


} // namespace

// --- the input-error handler --------------------------------------------------------

void TxpKadryEditForm::HandleEditError(const QObject *Sender, const std::exception &E)
{
    // Only input errors of the editors are handled here. Any other exception goes to the
    // previously installed handler, or to the standard one when there is no hook.
    const auto *edit = dynamic_cast<const EDBEditError *>(&E);
    if (!edit) {
        if (m_errorHook)
            m_errorHook->CallPrevious(Sender, E);
        else
            TxpForm::StandardApplicationException(Sender, E);
        return;
    }
    QString text = edit->message();
    // A mask edit, not a bound text edit (which shares the mask edit's base).
    QWidget *active = focusWidget();
    // With no focused widget both casts give null and the message stays as it is. For a mask edit
    // the rejected text follows in quotes, so the user sees what was not accepted.
    if (qobject_cast<TMaskEdit *>(active) || qobject_cast<TcxCustomMaskEdit *>(active))
        text += QStringLiteral(":\r\"") + static_cast<QLineEdit *>(active)->text() + u'"';
    // The plain message box: no icon, one button.
    ShowMessageBox(text, QString(), TMsgDlgType::mtCustom, mbOK);
}

// --- scroll boxes and the password ------------------------------------------------

bool TxpKadryEditForm::ScrollBox1MouseWheelDown(QScrollArea *Box)
{
    QScrollBar *bar = Box->verticalScrollBar();
    // The page step stands on both sides, so the test is simply whether the bar is below its
    // maximum. Steps are 20, and setValue clamps: from 95 of 100 the bar goes to 100. The result
    // is true even at the end, when nothing moves.
    if (bar->value() + bar->pageStep() < bar->maximum() + bar->pageStep())
        bar->setValue(bar->value() + 20);
    return true;
}

bool TxpKadryEditForm::ScrollBox1MouseWheelUp(QScrollArea *Box)
{
    QScrollBar *bar = Box->verticalScrollBar();
    // The mirror of the downward step: from 15 the bar stops at 0 because setValue does not go
    // below the minimum.
    if (bar->value() > 0)
        bar->setValue(bar->value() - 20);
    return true;
}

// Passes the login as it stands in the box, saved or not. Without the service the shell reports
// the missing function; without a shell as well, nothing happens.
void TxpKadryEditForm::ChangePasswordButtonClick()
{
    // The administration's password change, when it is built.
    if (const auto change = xp::service<xp::TPasswordChange>())
        (*change)(PersonId, LoginEdit->text());
    else if (xp::TModuleShell *shell = xp::moduleShell())
        shell->ModuleMissing(QStringLiteral("ChangeUserPassword"));
}

// --- the checks ------------------------------------------------------------------

bool TxpKadryEditForm::CheckDateText(TcxRxDBDateEdit *Edit)
{
    const QString shown = Edit->displayText();
    // An untouched mask shows only dots and blanks, with room for a four-digit or a two-digit
    // year. Both count as no date, which is allowed.
    if (shown.isEmpty() || shown == QLatin1String("  .  .    ") || shown == QLatin1String("  .  .  "))
        return true;
    TDateTime value = 0;
    if (xp::tryStrToDate(Edit->text(), value))
        return true;
    QWidget *page = nullptr;
    // Climbs the parents until one of them is a tab of PageControl.
    for (QWidget *w = Edit; w && !page; w = w->parentWidget())
        if (PageControl->indexOf(w) >= 0)
            page = w;
    // A bad date on a hidden tab, or outside the tabs, does not stop the save, because the user
    // could not be led to it.
    if (!page || !PageControl->isTabVisible(PageControl->indexOf(page)))
        return true;
    showTab(page);
    Edit->setFocus();
    ShowInformation(QStringLiteral("Установите корректную дату"));
    return false;
}

// Passes when the user could not mend the date (hidden tab, read-only or disabled editor), when
// either date is empty, and when the date equals the birth date. Only an earlier date is refused.
bool TxpKadryEditForm::CheckDateNotBeforeBirth(QWidget *Page, TcxRxDBDateEdit *Edit)
{
    if (!PageControl->isTabVisible(PageControl->indexOf(Page)) || Edit->ReadOnly() || !Edit->isEnabled())
        return true;
    TField *field = Edit->Field();
    // Day number 0 is the empty date, so a stored zero is treated like null.
    if (!field || field->IsNull() || xp::dateToDays(field->AsDateTime().date()) == 0)
        return true;
    const QDate birth = BirthdayEdit->Date();
    if (!birth.isValid() || field->AsDateTime().date() >= birth)
        return true;
    showTab(Page);
    Edit->setFocus();
    ShowWarning(QStringLiteral("Указанная дата не может быть меньше даты рождения"));
    return false;
}

// A refusal always opens cxTabSheet1, so the method fits only editors on that tab.
bool TxpKadryEditForm::CheckScoreField(TcxTextEdit *Edit, int Maximum, const QString &Message)
{
    if (ValidateEgeGrade(Edit->text(), Maximum))
        return true;
    showTab(cxTabSheet1);
    Edit->setFocus();
    ShowInformation(Message);
    return false;
}

// Runs the checks in a fixed order and stops at the first that fails, so the user meets one
// problem at a time. It also changes data on the way: it trims names and the sport-rank year, may
// shrink the photo, and hands the birth date to some frames. A later refusal does not undo these
// changes.
bool TxpKadryEditForm::ValidateData()
{
    const auto refuse = [this](QWidget *Page, QWidget *Editor, const QString &Message) {
        // The tab is opened before the focus is set, since an editor on a hidden page cannot show
        // it. Editor may be null when a message concerns two dates rather than one box.
        showTab(Page);
        if (Editor)
            Editor->setFocus();
        ShowWarning(Message);
        return false;
    };
    const auto editing = [](TBufDataset *D) {
        return D->Active() && (D->State() == dsEdit || D->State() == dsInsert);
    };
    TBufDataset *p = PeopleTable.get();
    QWidget *firstPage = PageControl->widget(0);

    // 1. the tax and insurance numbers, then the date texts
    const auto pageOf = [this, firstPage](QWidget *Editor) {
        for (QWidget *w = Editor; w; w = w->parentWidget())
            if (PageControl->indexOf(w) >= 0)
                return w;
        // An editor outside the tabs falls back to the first page, so there is always a page to
        // open.
        return firstPage;
    };
    // A stored number the user left as it was does not stop the save: a
    // user who may not edit the box could not mend it.
    const QString inn = xp::numberEditText(INNMaskEdit), snils = xp::numberEditText(INILA_cxDBMaskEdit);
    // The check digit test applies only if the text differs from what was shown when the file was
    // loaded.
    if (inn != m_shownInn && !xp::innValid(inn))
        return refuse(pageOf(INNMaskEdit), INNMaskEdit, QStringLiteral("ИНН указан неправильно"));
    if (snils != m_shownSnils && !xp::snilsValid(snils))
        return refuse(pageOf(INILA_cxDBMaskEdit), INILA_cxDBMaskEdit, QStringLiteral("СНИЛС указан неправильно"));
    // The later comparisons read the bound fields, so text that is no date has to be caught here,
    // before them.
    for (TcxRxDBDateEdit *e :
         {BirthdayEdit, GraduationDateEdit3, GraduationDateEdit, DateLeavePansionEdit, DocumentWhenGiveEdit,
          PassportDateEdit, oldDocumentWhenGiveEdit1, InsuranceDateEdit, MilPersIdentityIssueDateEdit,
          MilPersIdentityExpireDateEdit, MilDocIssueDateEdit, MilDocExpireDateEdit, DrivingLicenseIssueDateEdit,
          DrivingLicenseExpireDateEdit, ContractDateEdit, edtCertificateNumberDate})
        if (!CheckDateText(e))
            return false;
    // 2. names trimmed
    if (editing(p))
        for (const char *name : {"LastName", "FirstName", "Patronymic"}) {
            // Trimming comes before the namesake check so that stray blanks do not hide a match. A
            // field is written only when trimming changes it. If the set is not being edited
            // nothing is written, and the emptiness checks below trim for themselves.
            TField *f = p->FieldByName(QString::fromUtf8(name));
            if (!f->IsNull() && f->AsString() != f->AsString().trimmed())
                f->SetAsString(f->AsString().trimmed());
        }
    // 3. namesakes
    if (!CheckDuplicateName())
        return false;
    // 4.-6. names
    if (learnerBoundText(p, "LastName").trimmed().isEmpty())
        return refuse(MainPage, LastNameEdit, QStringLiteral("Укажите фамилию."));
    if (learnerBoundText(p, "FirstName").trimmed().isEmpty())
        return refuse(MainPage, FirstNameEdit, QStringLiteral("Укажите имя."));
    // A patronymic is required only while its box is ticked, which leaves room for people who have
    // none.
    if (cbPatronymic->isChecked() && learnerBoundText(p, "Patronymic").trimmed().isEmpty())
        return refuse(MainPage, PatronymicEdit, QStringLiteral("Укажите отчество."));
    // 7.-8. login
    const QString login = LoginEdit->text();
    // The marker set by FillFromSourcePerson is not a login yet, so it is not looked up.
    if (login != QStringLiteral("<Авто>") && !CheckLoginUnique(PersonId, login, QStringLiteral("student"))) {
        showTab(MainPage);
        LoginEdit->setFocus();
        return false;
    }
    if (login.contains(QLatin1Char(' ')))
        return refuse(MainPage, LoginEdit, QStringLiteral("Логин не должен содержать пробелов."));
    // 9. sex
    if (!SexEdit->currentText().isEmpty()) {
        const QString sex = learnerBoundText(Table, "Sex");
        bool listed = false;
        // The stored value, not the box's text, has to match one of the listed items exactly.
        for (int i = 0; i < SexEdit->count() && !listed; ++i)
            listed = SexEdit->itemText(i) == sex;
        if (!listed) {
            ShowInformation(QStringLiteral("Некорректно указан пол"));
            showTab(MainPage);
            SexEdit->setFocus();
            return false;
        }
    }
    // 10. the sport-rank year
    TField *rankYear = Table->FieldByName(QStringLiteral("sport_rank_year"));
    // Unlike the names, this value switches a browsing Table to editing when it needs trimming.
    // Text of blanks alone becomes empty and then counts as not given.
    if (!rankYear->IsNull() && rankYear->AsString() != rankYear->AsString().trimmed()) {
        if (!editing(Table))
            Table->Edit();
        rankYear->SetAsString(rankYear->AsString().trimmed());
    }
    const QString yearText = rankYear->IsNull() ? QString() : rankYear->AsString();
    const int currentYear = xp::now().date().year();
    bool yearOk = false;
    // Text that is no whole number leaves yearOk false and the year 0, and yearWrong turns that
    // into a refusal.
    const int year = yearText.toInt(&yearOk);
    const auto yearRefused = [&] {
        return refuse(SportResultPage, cxDBTextEdit2,
                      QStringLiteral("Год выполнения спортивного разряда не может быть равен «") + yearText
                          + QStringLiteral("»,") + QStringLiteral("\r\n")
                          + QStringLiteral("так как допустимый год выражается целым числом ") + QStringLiteral("от ")
                          + QStringLiteral("1900") + QStringLiteral("\r\n") + QStringLiteral("до текущего года (")
                          + QString::number(currentYear) + QStringLiteral(") включительно."));
    };
    const bool yearWrong = !yearText.isEmpty() && (!yearOk || year < 1900 || year > currentYear);
    if (yearWrong)
        return yearRefused();
    // 11. not before the birth
    TField *birthday = Table->FieldByName(QStringLiteral("Birthday"));
    const QDate birth = birthday->IsNull() ? QDate() : birthday->AsDateTime().date();
    // The year stands for its 1 January, so the year of birth itself is refused unless the
    // birthday is that very day.
    if (!yearText.isEmpty() && birth.isValid() && QDate(year, 1, 1) < birth)
        return refuse(SportResultPage, cxDBTextEdit2,
                      QStringLiteral("Год выполнения спортивного разряда не может быть ранее даты рождения"));
    // 12.-13. birth date and age
    if (!birth.isValid())
        return refuse(firstPage, BirthdayEdit, QStringLiteral("Задайте дату рождения"));
    const qint64 days = birth.daysTo(xp::now().date());
    // Divides by the mean length of a Gregorian year and cuts off the fraction. On a sixteenth
    // birthday 5844 days give 16.0003, so 16; a day earlier 5843 give 15.997, so 15. A birth date
    // in the future gives a negative number or 0 and is refused as too young.
    const int age = int(double(days) / 365.2425);
    if (age < 16)
        return refuse(firstPage, BirthdayEdit, QStringLiteral("Возраст обучающегося менее 16 лет"));
    // Exactly 70 passes without a question; from 71 the user may confirm and go on.
    if (age > 70) {
        showTab(firstPage);
        BirthdayEdit->setFocus();
        if (!ConfirmYesNo(QStringLiteral("Возраст обучающегося более 70 лет. Продолжить?")))
            return false;
    }
    // 14. the year again, then six years of age
    if (yearWrong)
        return yearRefused();
    // Six years must be complete on 1 January of the rank year. For a birth on 10.05.2000 the year
    // 2006 is refused, as 01.01.2000 is earlier than the birth, and 2007 passes.
    if (!yearText.isEmpty() && QDate(year - 6, 1, 1) < birth)
        return refuse(SportResultPage, cxDBTextEdit2, QStringLiteral("Спортивные разряды присваиваются с 6 лет"));
    // 15. dates not before the birth
    const std::pair<QWidget *, TcxRxDBDateEdit *> pairs[] = {
        {MainPage, edtRankDate},
        {EducationPage, GraduationDateEdit3},
        {EducationPage, GraduationDateEdit},
        {EducationPage, DateLeavePansionEdit},
        {DocPage, DocumentWhenGiveEdit},
        {DocPage, PassportDateEdit},
        {DocPage, oldDocumentWhenGiveEdit1},
        {DocPage, InsuranceDateEdit},
        {DocPage, MilPersIdentityIssueDateEdit},
        {DocPage, MilPersIdentityExpireDateEdit},
        {DocPage, MilDocIssueDateEdit},
        {DocPage, MilDocExpireDateEdit},
        {DocPage, DrivingLicenseIssueDateEdit},
        {DocPage, ContractDateEdit},
        {DocPage, DrivingLicenseExpireDateEdit},
        {MainPage, edtCertificateNumberDate},
        {cxTabSheet1, edtRegistryDate},
    };
    // The page is given with each editor because CheckDateNotBeforeBirth skips dates on hidden
    // tabs and opens that page on a refusal.
    for (const auto &[page, edit] : pairs)
        if (!CheckDateNotBeforeBirth(page, edit))
            return false;
    // 16. document date pairs
    struct TDatePair
    {
        const char *Earlier, *Later, *Message;
    };
    const auto pairWrong = [this](const char *Earlier, const char *Later) {
        const TDateTime a = learnerDays(Table, Earlier), b = learnerDays(Table, Later);
        // Wrong only when both dates are present and the first is later: equal dates pass, and so
        // does a pair with one date empty, whose day number is 0.
        return a > 0 && b > 0 && a > b;
    };
    static const TDatePair documents[] = {
        {"olddocumentwhengive", "DocumentWhenGive",
         "Дата выдачи ранее выданного паспорта должна быть меньше даты выдачи текущего"},
        {"MilPersIdentityIssueDate", "MilPersIdentityExpireDate",
         "Дата выдачи удостоверения личности военнослужащего должна быть меньше даты окончания срока действия"},
        {"MilDocIssueDate", "MilDocExpireDate",
         "Дата выдачи документа воинского учёта должна быть меньше даты окончания срока действия"},
        {"DrivingLicenseIssueDate", "DrivingLicenseExpireDate",
         "Дата выдачи водительского удостоверения должна быть меньше даты окончания срока действия"},
    };
    for (const TDatePair &d : documents)
        if (pairWrong(d.Earlier, d.Later))
            return refuse(DocPage, nullptr, QString::fromUtf8(d.Message));
    // 17. education dates
    static const TDatePair education[] = {
        {"entrancedate", "GraduationDate", "Дата начала образования должна быть меньше даты окончания образования"},
        {"entrancedate", "DateLeavePansion", "Дата начала образования должна быть меньше даты выбытия"},
    };
    for (const TDatePair &d : education)
        if (pairWrong(d.Earlier, d.Later))
            return refuse(EducationPage, nullptr, QString::fromUtf8(d.Message));
    // 18. the previous education
    if (!EducationFrame1->ValidateDates(xp::dateToDays(birth))) {
        showTab(EducationPage);
        return false;
    }
    // 19. award dates against the birth date
    for (TcxTreeListNode *node = AwardFrame->AwardsGrid->GetFirstNode(); node; node = node->GetNext()) {
        TcxTreeListColumn *column = nullptr;
        QString message;
        // Only a failure in the document date column counts here; a row failing elsewhere is left
        // to the frame's own Validate further down. The text that ValidateRow returns is replaced
        // by a fixed one.
        if (!AwardFrame->ValidateRow(node, column, message) && column == AwardFrame->AwardsDocDateColumn) {
            showTab(PenaltyPage);
            ShowInformation(QStringLiteral("В таблице \"Награды\" заданы даты меньшие, чем дата рождения. "));
            return false;
        }
    }
    // 20. personal number
    if (!IsTwelveDigits(learnerBoundText(Table, "MIdN")))
        return refuse(firstPage, MIdNEdit, QStringLiteral("Некорректный ВИН"));
    // 21. a large photo is made smaller; never refuses
    {
        TField *photo = Table->FieldByName(QStringLiteral("Photo"));
        QByteArray bytes = photo->IsNull() ? QByteArray() : photo->AsBytes();
        // The limit is 524288 bytes, and a photo of exactly that size is left alone.
        if (bytes.size() > learnerPhotoLimit) {
            try {
                // JPEG data begins with the bytes FF D8; anything else is converted first. If the
                // conversion fails, bytes keeps the original picture and the shrinking is tried on
                // that.
                if (!bytes.startsWith("\xFF\xD8")) {
                    // Only a JPEG gets smaller step by step.
                    QByteArray jpeg;
                    QBuffer buffer(&jpeg);
                    buffer.open(QIODevice::WriteOnly);
                    if (QImage::fromData(bytes).save(&buffer, "jpg"))
                        bytes = jpeg;
                }
                TMemoryStream stream(bytes);
                ShrinkPictureToSize(stream, learnerPhotoLimit);
                // Table goes into edit state only after the shrinking has succeeded, so an
                // exception there changes neither the photo nor the state of the set.
                if (!editing(Table))
                    Table->Edit();
                photo->SetAsBytes(stream.Bytes());
            } catch (const std::exception &) {
                // A picture that cannot be re-encoded stays as it is.
            }
        }
    }
    // 22. the card number of no other file
    const QString card = RFIDIDEdit->text().trimmed();
    if (!card.isEmpty()) {
        QVariant count;
        // The person's own row is excluded, otherwise a file saved again with its card would be
        // refused because of itself. A null result counts as 0 and passes.
        dataModule().GetValueFromSQL(count, QStringLiteral("SELECT COUNT(*) FROM xp_personal_file WHERE RFIDID = ")
                                                + SqlStringLiteral(card) + QStringLiteral(" AND mid <> ")
                                                + QString::number(PersonId));
        if (VarToIntDef(count, 0) > 0) {
            showTab(MainPage);
            // The box may be disabled or hidden, and focus is then not tried, but the save is
            // refused all the same.
            if (RFIDIDEdit->isEnabled() && RFIDIDEdit->isVisibleTo(this))
                RFIDIDEdit->setFocus();
            ShowWarning(QStringLiteral("Пользователь с таким номером карты уже существует"));
            return false;
        }
    }
    // 23. the frames' own checks
    if (!AwardFrame->Validate()) {
        showTab(PenaltyPage);
        return false;
    }
    // The birth date is handed over before Validate so that the frame works with the date just
    // checked, including a change not saved yet.
    VacationFrame1->BirthDate = birth;
    if (!VacationFrame1->Validate()) {
        showTab(VacationPage);
        return false;
    }
    CareerFrame->BirthDate = birth;
    MilitaryActionFrame1->BirthDate = birth;
    // Evaluation stops at the first failure, so the action rows are checked only once the career
    // rows pass. Both frames are on the same tab, so one showTab serves either.
    if (!CareerFrame->Validate() || !MilitaryActionFrame1->Validate()) {
        showTab(CareerPage);
        return false;
    }
    // 24.-25. entrance scores
    QList<TcxTextEdit *> scores = StateExamEdits();
    // The four EgeGrade boxes join the state exam editors because they share the same limit and
    // message.
    scores << EgeGrade1 << EgeGrade2 << EgeGrade3 << EgeGrade4;
    for (TcxTextEdit *e : scores)
        if (!CheckScoreField(e, 150, QStringLiteral("Значение должно быть от 1 до 150 или пустым")))
            return false;
    // The two cxTact boxes use the same check with a far higher maximum, 100000 instead of 150.
    for (TcxTextEdit *e : {cxTactTheory, cxTactPractice})
        if (!CheckScoreField(e, 100000, QStringLiteral("Некорректное значение")))
            return false;
    return true;
}
