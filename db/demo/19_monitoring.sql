-- Three inspections of lessons of the current week (3), for the class
-- journal's page "Контроль занятий": the administrator inspected as the
-- teacher of the tactics lesson of 121 on Monday and already acknowledged;
-- the fire-training lesson of 111 on Saturday with its two teachers and no
-- inspected teacher named (one row per teacher); the Tuesday lesson of 121
-- done with a remark.
INSERT INTO journal_monitoring (rec_date, checkdate, gid, checkcid, f_sheid, f_week, controlled_mid, execmid, done,
                                checktext, is_familiarize, familiarize_who, familiarize_when)
SELECT now(), w.wstart_date + s.day_of_week - 1, s.gid, s.cid, s.sheid, w.week_id, v.controlled, v.inspector, v.done,
       v.remark, v.acknowledged, CASE WHEN v.acknowledged THEN v.controlled END,
       CASE WHEN v.acknowledged THEN w.wstart_date + s.day_of_week END
  FROM (VALUES
    -- group, day, discipline, inspected teacher, inspector, done, remark, acknowledged
    (7, 1, 2, 1, 2, true, 'Занятие проведено методически правильно.', true),
    (4, 6, 8, NULL, 1, false, NULL, false),
    (7, 2, 5, 2, 1, true, 'Не проверено выполнение самостоятельной работы у части обучающихся.', false)
  ) v(gid, day, cid, controlled, inspector, done, remark, acknowledged)
  JOIN qdm_schedule s ON s.sh_var_id = 1 AND s.gid = v.gid AND s.day_of_week = v.day AND s.cid = v.cid
  JOIN qdm_weeks w ON w.week_id = 3;

-- The states of the lesson-control journal.
INSERT INTO journal_monitoring_options (title, state, sort) VALUES
  ('Действующий', 'Действующий', 1),
  ('Закрыт', 'Закрыт', 2);

-- System kinds of lessons the evaluation sheet chooses its wording by,
-- beside those of the reference books: the seminar, the laboratory work and
-- the group exercise of the demo get theirs.
INSERT INTO eventtools_system_type (id, name, sort) VALUES
  (4, 'Семинар', 4), (5, 'Лабораторная работа', 5), (6, 'Групповое занятие', 6), (7, 'Тактическое занятие', 7);
SELECT setval('eventtools_system_type_id_seq', 7);
UPDATE eventtools e SET system_typeid = v.st
  FROM (VALUES (2, 4), (4, 5), (5, 6)) v(id, st)
 WHERE e.typeid = v.id;

-- The evaluation sheets of two inspections: the lecture of 121 on Monday,
-- scored 47,5 ("Отлично"), and the seminar of 121 on Tuesday, scored 42
-- ("Хорошо"), each of the lesson's own type.
INSERT INTO evaluation_sheet (jmid, mid, checker_mid, event_type_id, eval_date, eval1, eval2, eval3, eval4, eval5, eval6, eval7, eval8, eval9, eval10, eval11, eval12, eval13, eval14, eval15, eval16, eval17, eval18, eval19, eval20, eval21, eval22, eval23, eval24, eval25, eval26, eval27, eval28, eval29,
                              common_eval, positive_aspects, disadvantages, recommendations)
SELECT jm.jmid, jm.controlled_mid, jm.execmid, s.pair_type_id, jm.checkdate + time '10:30',
       v.eval1, v.eval2, v.eval3, v.eval4, v.eval5, v.eval6, v.eval7, v.eval8, v.eval9, v.eval10, v.eval11, v.eval12, v.eval13, v.eval14, v.eval15, v.eval16, v.eval17, v.eval18, v.eval19, v.eval20, v.eval21, v.eval22, v.eval23, v.eval24, v.eval25, v.eval26, v.eval27, v.eval28, v.eval29,
       v.grade, v.positive, v.faults, v.advice
  FROM (VALUES
    (1, '1', '0,5', '0,5', '1', '0,5', '1', '2', '0', '1', '0,5', '5', '1,5', '3', '5', '2', '1', '1', '2', '1', '1', '1', '1', '2', '2', '2', '2', '1', '1', '5', 3,
     'Материал изложен логично, с примерами из опыта войск.', 'Слабо использован наглядный материал.',
     'Подготовить презентацию к теме занятия.'),
    (2, '1', '0', '0,5', '1', '0,5', '1', '2', '0', '1', '0,5', '5', '1,5', '3', '5', '1', '1', '1', '1', '1', '1', '0', '1', '1', '2', '2', '1', '1', '1', '5', 2,
     'Обучающиеся активно участвовали в обсуждении учебных вопросов.',
     'Не проверено выполнение самостоятельной работы у части обучающихся.',
     'Шире применять приемы активизации работы обучающихся.')
  ) v(day, eval1, eval2, eval3, eval4, eval5, eval6, eval7, eval8, eval9, eval10, eval11, eval12, eval13, eval14, eval15, eval16, eval17, eval18, eval19, eval20, eval21, eval22, eval23, eval24, eval25, eval26, eval27, eval28, eval29, grade, positive, faults, advice)
  JOIN qdm_schedule s ON s.sh_var_id = 1 AND s.gid = 7 AND s.day_of_week = v.day
  JOIN journal_monitoring jm ON jm.f_sheid = s.sheid AND jm.f_week = 3;

-- The management's inspections of the current week: the Monday lecture of
-- 111, done and scored, and the Wednesday seminar of 121, not done yet.
INSERT INTO journal_monitoring (rec_date, checkdate, gid, checkcid, f_sheid, f_week, controlled_mid, execmid, done,
                                "IsManagment", unplanned, checktext)
SELECT now(), w.wstart_date + s.day_of_week - 1, s.gid, s.cid, s.sheid, w.week_id, s.teacher_mid[1], 1, v.done, true,
       v.unplanned, v.remark
  FROM (VALUES
    -- group, day, discipline, done, unplanned, remark
    (4, 1, 1, true, false, 'Лекция прочитана на высоком методическом уровне.'),
    (7, 3, 6, false, true, NULL)
  ) v(gid, day, cid, done, unplanned, remark)
  JOIN qdm_schedule s ON s.sh_var_id = 1 AND s.gid = v.gid AND s.day_of_week = v.day AND s.cid = v.cid
  JOIN qdm_weeks w ON w.week_id = 3;

INSERT INTO evaluation_sheet (jmid, mid, checker_mid, event_type_id, eval_date, eval1, eval2, eval3, eval4, eval5, eval6,
                              eval7, eval8, eval9, eval10, eval11, eval12, eval13, eval14, eval15, eval16, eval17, eval18,
                              eval19, eval20, eval21, eval22, eval23, eval24, eval25, eval26, eval27, eval28, eval29,
                              common_eval, positive_aspects, disadvantages, recommendations)
SELECT jm.jmid, jm.controlled_mid, jm.execmid, s.pair_type_id, jm.checkdate + time '09:15',
       '1', '0,5', '0,5', '1', '0,5', '1', '2', '0,5', '1', '0,5', '5', '1,5', '3', '4', '2', '2', '1', '2', '1', '1', '1',
       '1', '2', '2', '1', '2', '1', '1', '5', 3,
       'Четкая структура лекции, примеры из опыта войск.', 'Недостаточно времени на ответы на вопросы.',
       'Оставлять время для вопросов в заключительной части.'
  FROM journal_monitoring jm
  JOIN qdm_schedule s ON s.sheid = jm.f_sheid
 WHERE jm."IsManagment" AND jm.done;

-- Group 122 is off duty on Saturday of the current week: the week view of
-- the control plan shows the day as one planned event across its periods.
INSERT INTO schedule_calendar_dates (id_si, gid, process_id, date_from, date_to, transfer_term)
SELECT 1, 9, 24, w.wstart_date + 5, w.wstart_date + 5, 0
  FROM qdm_weeks w WHERE w.week_id = 3;

-- The self-examination report of the current year for the specialty of group
-- 121, with its learners' results of the diagnostic work.
INSERT INTO self_examination (syid, mpid, correct)
SELECT xp_fget_cur_school_year(current_date), g.f_militaryprofession, false
  FROM groupname g WHERE g.gid = 7;
INSERT INTO diagnostic_work (se_id, gid, mid, res)
SELECT se.id, gu.gid, gu.mid, 78
  FROM self_examination se
  JOIN groupname g ON g.f_militaryprofession = se.mpid AND g.gid = 7
  JOIN groupuser gu ON gu.gid = g.gid AND coalesce(gu.cid, -1) = -1;
