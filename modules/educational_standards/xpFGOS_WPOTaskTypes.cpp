// The tab of the standard's types of professional tasks: the types offered
// for the direction's classifier code, the own ones, the ticks stored with
// the standard.
#include "xpFGOS_WPOEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QLocale>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Letter case ignored, Cyrillic included.
bool taskTypeSame(const QString &A, const QString &B)
{
    return QLocale().toLower(A) == QLocale().toLower(B);
}

QListWidgetItem *taskTypeFind(const QListWidget *List, const QString &Text)
{
    for (int i = 0; i < List->count(); ++i)
        if (taskTypeSame(List->item(i)->text(), Text))
            return List->item(i);
    return nullptr;
}

QListWidgetItem *taskTypeAppend(QListWidget *List, const QString &Text, qint32 Id, bool Checked)
{
    auto *item = new QListWidgetItem(Text, List);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, Id);
    item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// The Enter key of the own-type edit adds the type and goes no further.
class TaskTypeEnterKey : public QObject
{
public:
    TaskTypeEnterKey(QObject *Parent, std::function<void(QChar &)> OnKey) : QObject(Parent), m_onKey(std::move(OnKey)) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(Event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                QChar c(13);
                m_onKey(c);
                if (c.isNull())
                    return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void(QChar &)> m_onKey;
};

} // namespace

void TxpFGOS_WPOEditForm::buildTaskTypesTab()
{
    auto *v = new QVBoxLayout(cxTabSheetTaskType);
    v->addWidget(new QLabel(QStringLiteral("Типы задач профессиональной деятельности:"), cxTabSheetTaskType));
    clbTaskTypes = new TcxCheckListBox(cxTabSheetTaskType);
    clbTaskTypes->setObjectName(QStringLiteral("clbTaskTypes"));
    v->addWidget(clbTaskTypes, 1);
    auto *h = new QHBoxLayout;
    edtCustomTaskType = new QLineEdit(cxTabSheetTaskType);
    edtCustomTaskType->setObjectName(QStringLiteral("edtCustomTaskType"));
    btnAddCustomTaskType = new TAdvGlowButton(cxTabSheetTaskType);
    btnAddCustomTaskType->setObjectName(QStringLiteral("btnAddCustomTaskType"));
    btnAddCustomTaskType->setCaption(QStringLiteral("Добавить"));
    btnAddCustomTaskType->setAutoDefault(false);
    h->addWidget(edtCustomTaskType, 1);
    h->addWidget(btnAddCustomTaskType);
    v->addLayout(h);
    connect(btnAddCustomTaskType, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnAddCustomTaskTypeClick"), [this] { btnAddCustomTaskTypeClick(); }); });
    edtCustomTaskType->installEventFilter(new TaskTypeEnterKey(this, [this](QChar &Key) {
        Guard(QStringLiteral("edtCustomTaskTypeKeyPress"), [this, &Key] { edtCustomTaskTypeKeyPress(Key); });
    }));
}

void TxpFGOS_WPOEditForm::UpdateTaskTypesTab()
{
    const qint32 level = Table->Active() && !fieldIsNull(QStringLiteral("program_level"))
                             ? Table->FieldByName(QStringLiteral("program_level"))->AsInteger()
                             : 0;
    bool visible = false;
    if (level >= 1) {
        QVariant v;
        dataModule().GetValueFromSQL(
            v, xp::format(QStringLiteral("SELECT education_level = 1 FROM preparation_structure WHERE ps_id = %d"), {level}));
        visible = !xp::varIsEmptyOrNull(v) && v.toBool();
    }
    cxFGOS_WPOPageControl->setTabVisible(cxFGOS_WPOPageControl->indexOf(cxTabSheetTaskType), visible);
}

void TxpFGOS_WPOEditForm::LoadTaskTypes(qint32 Direction)
{
    clbTaskTypes->clear();
    if (Direction <= 0)
        return;
    TxpDataModule &dm = dataModule();
    QVariant okso;
    dm.GetValueFromSQL(okso, xp::format(QStringLiteral("SELECT okso FROM training_directions WHERE training_direct_id = %d"),
                                        {Direction}));
    if (xp::varIsEmptyOrNull(okso) || xp::varToInt64(okso) <= 0)
        return;
    {
        std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT id, task_type_text FROM training_direction_prof_task_types WHERE c_okso = %d "
                                      "ORDER BY task_type_text"),
                       {qint32(xp::varToInt64(okso))}));
        for (; !q->Eof(); q->Next())
            taskTypeAppend(clbTaskTypes, q->FieldByName(QStringLiteral("task_type_text"))->AsString(),
                           q->FieldByName(QStringLiteral("id"))->AsInteger(), false);
    }
    const qint32 id = standardId();
    if (id <= 0)
        return;
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT task_type_text, is_custom FROM edu_direct_prof_task_types WHERE edu_direct_id = %d "
                                  "AND is_selected = TRUE"),
                   {id}));
    for (; !q->Eof(); q->Next()) {
        const QString text = q->FieldByName(QStringLiteral("task_type_text"))->AsString();
        bool found = false;
        for (int i = 0; i < clbTaskTypes->count(); ++i)
            if (taskTypeSame(clbTaskTypes->item(i)->text(), text)) {
                clbTaskTypes->item(i)->setCheckState(Qt::Checked);
                found = true;
            }
        if (!found)
            taskTypeAppend(clbTaskTypes, text, -1, true);
    }
}

void TxpFGOS_WPOEditForm::SaveTaskTypes(qint32 Id)
{
    const qint32 id = Id > 0 ? Id : standardId();
    if (id <= 0 || !clbTaskTypes)
        return;
    QStringList rows;
    for (int i = 0; i < clbTaskTypes->count(); ++i) {
        const QListWidgetItem *item = clbTaskTypes->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const qint32 attached = item->data(Qt::UserRole).toInt();
        if (attached == -1)
            rows << xp::format(QStringLiteral("(%d, %s, TRUE, TRUE, NULL)"), {id, SqlStringLiteral(item->text())});
        else
            rows << xp::format(QStringLiteral("(%d, %s, FALSE, TRUE, %d)"), {id, SqlStringLiteral(item->text()), attached});
    }
    QString sql = xp::format(QStringLiteral("DELETE FROM edu_direct_prof_task_types WHERE edu_direct_id = %d;"), {id});
    if (!rows.isEmpty())
        sql += QStringLiteral("\r\nINSERT INTO edu_direct_prof_task_types "
                              "(edu_direct_id, task_type_text, is_custom, is_selected, preloaded_id) VALUES ")
               + rows.join(u',') + u';';
    dataModule().ExecuteSQL(sql);
}

bool TxpFGOS_WPOEditForm::HasCheckedTaskTypes() const
{
    for (int i = 0; i < clbTaskTypes->count(); ++i)
        if (clbTaskTypes->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

void TxpFGOS_WPOEditForm::btnAddCustomTaskTypeClick()
{
    const QString text = edtCustomTaskType->text().trimmed();
    if (text.isEmpty()) {
        ShowWarning(QStringLiteral("Введите значение типа задачи"));
        return;
    }
    if (taskTypeFind(clbTaskTypes, text)) {
        ShowWarning(QStringLiteral("Такой тип уже существует в списке"));
        edtCustomTaskType->clear();
        return;
    }
    taskTypeAppend(clbTaskTypes, text, -1, true);
    edtCustomTaskType->clear();
    edtCustomTaskType->setFocus();
    ShowInformation(QStringLiteral("Тип добавлен. Не забудьте сохранить карточку."));
}

void TxpFGOS_WPOEditForm::edtCustomTaskTypeKeyPress(QChar &Key)
{
    if (Key != QChar(13))
        return;
    Key = QChar();
    btnAddCustomTaskTypeClick();
}

void TxpFGOS_WPOEditForm::TaskTypesDirectionChange(qint32 Direction)
{
    // The record's direction before this change: the combo writes the new
    // one into the field as it is chosen.
    if (RememberedDirection == 0) {
        TField *f = Table->FieldByName(QStringLiteral("training_direct_id"));
        const QVariant old = IsNewRecord() ? QVariant() : f->OldValue();
        RememberedDirection = xp::varIsEmptyOrNull(old) ? 0 : qint32(xp::varToInt64(old));
    }
    if (Direction == RememberedDirection)
        return;
    if (!TaskQuestionSuppressed && HasCheckedTaskTypes()) {
        const TModalResult answer = ConfirmYesNoCancel(
            QStringLiteral("Вы изменили направление подготовки. Как поступить с выбранными типами задач?\n\n"
                           "  Да     - очистить и загрузить новые\n"
                           "  Нет    - догрузить новые, отмеченные оставить\n"
                           "  Отмена - отменить изменение"));
        if (answer == mrYes) {
            dataModule().ExecuteSQL(
                xp::format(QStringLiteral("DELETE FROM edu_direct_prof_task_types WHERE edu_direct_id = %d"), {standardId()}));
        } else if (answer == mrNo) {
            QStringList noted;
            for (int i = 0; i < clbTaskTypes->count(); ++i)
                if (clbTaskTypes->item(i)->checkState() == Qt::Checked)
                    noted << clbTaskTypes->item(i)->text();
            LoadTaskTypes(Direction);
            for (const QString &text : noted) {
                QListWidgetItem *item = taskTypeFind(clbTaskTypes, text);
                if (!item)
                    item = taskTypeAppend(clbTaskTypes, text, -1, true);
                item->setCheckState(Qt::Checked);
            }
            SaveTaskTypes();
            RememberedDirection = Direction;
            return;
        } else if (answer == mrCancel) {
            Busy = true;
            auto busyOff = qScopeGuard([this] { Busy = false; });
            cxDBLookupCBxTrDirect->SetKeyValue(RememberedDirection > 0 ? QVariant(RememberedDirection) : QVariant());
            LoadTaskTypes(RememberedDirection);
            return;
        } else {
            return;
        }
    }
    LoadTaskTypes(Direction);
    RememberedDirection = Direction;
}
