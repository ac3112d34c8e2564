-- Report frames and signatures: the demo administrator's signature lines of
-- the institution's methodical work plan, so that its signing dialog opens
-- filled: the head of the directorate approves, his deputy and the head of
-- the department sign, dated at the start of the current school year.
SELECT insert_into_xp_report_signature(r.xp_rpt_id, v.block, v.title, v.value, a.mid)
  FROM xp_report r
  CROSS JOIN people a
  CROSS JOIN (
    SELECT 'BossFirst' AS block, 'Check' AS title, '1' AS value
    UNION ALL SELECT 'BossFirst', 'FIO_int', (SELECT mid::text FROM people WHERE login = 'morozov')
    UNION ALL SELECT 'BossFirst', 'Position_int', (SELECT pf."Position"::text FROM xp_personal_file pf
                                                    JOIN people p ON p.mid = pf.mid WHERE p.login = 'morozov')
    UNION ALL SELECT 'BossFirst', 'Position', ''
    UNION ALL SELECT 'BossFirst', 'Date', to_char((SELECT begdate FROM school_year WHERE xp_key = 3), 'DD.MM.YYYY')
    UNION ALL SELECT 'Footer', 'Check', '1'
    UNION ALL SELECT 'Footer', 'FIO_int', '0'
    UNION ALL SELECT 'Footer', 'Position_int', '0'
    UNION ALL SELECT 'Footer', 'Position', ''
    UNION ALL SELECT 'Footer', 'Date', to_char((SELECT begdate FROM school_year WHERE xp_key = 3) + 1, 'DD.MM.YYYY')
    UNION ALL
    SELECT 'Body', s.title || s.n, s.value
      FROM (SELECT row_number() OVER (ORDER BY x.ord) - 1 AS n, x.*
              FROM (VALUES (1, 'kuznetsov'), (2, 'ivanova')) x(ord, login)) l
      JOIN people p ON p.login = l.login
      JOIN xp_personal_file pf ON pf.mid = p.mid
      JOIN positions pos ON pos.pid = pf."Position"
      CROSS JOIN LATERAL (VALUES ('FIO_int', p.mid::text, l.n), ('FIO', xp_f_get_mid_fio(p.mid, 0), l.n),
                                 ('Position_int', pos.pid::text, l.n), ('Position', pos.name, l.n),
                                 ('ReadOnly', '0', l.n)) s(title, value, n)
  ) v
 WHERE r.name = 'План методической работы вуза новый' AND a.login = 'admin';

-- The signing settings of the admission commission's two lists, shared by
-- all users: the head of the directorate approves, the commission number 1
-- stands in the first signer's role, his deputy and the head of the
-- department sign.
INSERT INTO xp_report_sign_settings (report, acceptpost, acceptmid, isaccepted, hidebuilder)
SELECT r.xp_rpt_id, pf."Position", p.mid, true, false
  FROM xp_report r
  CROSS JOIN people p
  JOIN xp_personal_file pf ON pf.mid = p.mid
 WHERE p.login = 'morozov'
   AND r.name IN ('КОНКУРСНЫЙ СПИСОК (полная военно-специальная подготовка)',
                  'СПИСОК кандидатов, которым отказано в приеме');
INSERT INTO xp_report_signatures (report, signpost, signmid, sorting, signrole, signtype, signreadonly, signpost_text)
SELECT r.xp_rpt_id, pf."Position", p.mid, v.sorting, v.role, v.kind, false, pos.name
  FROM xp_report r
  CROSS JOIN (VALUES (1, 'kuznetsov', '1', 'Председатель приемной комиссии'),
                     (2, 'ivanova', NULL, 'Ответственный секретарь')) v(sorting, login, role, kind)
  JOIN people p ON p.login = v.login
  JOIN xp_personal_file pf ON pf.mid = p.mid
  JOIN positions pos ON pos.pid = pf."Position"
 WHERE r.name IN ('КОНКУРСНЫЙ СПИСОК (полная военно-специальная подготовка)',
                  'СПИСОК кандидатов, которым отказано в приеме');

-- The orders of the demo's expulsions and graduations, for the learner page
-- of the report centre (its "Приказ" column).
UPDATE groupuser_transfer t
   SET prikaz = 'Приказ начальника института № ' || (100 + o.n) || ' от ' || to_char(t.xp_date, 'DD.MM.YYYY')
  FROM (SELECT t2.xp_key, row_number() OVER (ORDER BY t2.xp_date, t2.xp_key) AS n
          FROM groupuser_transfer t2 JOIN xp_status s ON s.xp_key = t2.xp_status
         WHERE s."Type" IN ('Отчисление', 'Выпуск') AND coalesce(t2.prikaz, '') = '') o
 WHERE t.xp_key = o.xp_key;

-- The rules of keeping a class journal (report kind 1), printed with it.
INSERT INTO report_rules (report_type, num, rule, long_rule) VALUES
  (1, 1, 'Журнал заполняется преподавателем в день проведения занятия.',
   'Записи делаются шариковой ручкой синего цвета, аккуратно и разборчиво.'),
  (1, 2, 'Тема занятия записывается в соответствии с тематическим планом.', NULL),
  (1, 3, 'Отсутствующие на занятии отмечаются буквой «н».',
   'Причина отсутствия указывается на основании документов строевой части.'),
  (1, 4, 'Исправления оценок заверяются подписью начальника кафедры.', NULL);
