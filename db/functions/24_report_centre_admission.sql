-- Report centre: the reports on applicants.

-- A whole number in Russian words ("пять", "сорок два"); NULL stays NULL.
-- The sheets print a grade as its figure followed by the word.
CREATE OR REPLACE FUNCTION NUM_TO_STR(p_value integer)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS
$$
DECLARE
  ones text[] := ARRAY['один', 'два', 'три', 'четыре', 'пять', 'шесть', 'семь', 'восемь', 'девять', 'десять',
                       'одиннадцать', 'двенадцать', 'тринадцать', 'четырнадцать', 'пятнадцать', 'шестнадцать',
                       'семнадцать', 'восемнадцать', 'девятнадцать'];
  tens text[] := ARRAY['', 'двадцать', 'тридцать', 'сорок', 'пятьдесят', 'шестьдесят', 'семьдесят', 'восемьдесят',
                       'девяносто'];
  hundreds text[] := ARRAY['сто', 'двести', 'триста', 'четыреста', 'пятьсот', 'шестьсот', 'семьсот', 'восемьсот',
                           'девятьсот'];
  n bigint := abs(p_value::bigint);
  thousands bigint;
  words text[] := ARRAY[]::text[];
  part integer;
BEGIN
  IF p_value IS NULL THEN
    RETURN NULL;
  END IF;
  IF n = 0 THEN
    RETURN 'ноль';
  END IF;
  -- Millions and more are read as thousands of thousands: grades and counts never reach them.
  thousands := n / 1000;
  n := n % 1000;
  IF thousands > 0 THEN
    words := words || NUM_TO_STR(thousands::integer);
    part := thousands % 100;
    IF part % 10 = 1 AND part <> 11 THEN
      words[array_length(words, 1)] := regexp_replace(words[array_length(words, 1)], 'один$', 'одна');
      words := words || 'тысяча'::text;
    ELSIF part % 10 IN (2, 3, 4) AND part NOT IN (12, 13, 14) THEN
      words[array_length(words, 1)] := regexp_replace(words[array_length(words, 1)], 'два$', 'две');
      words := words || 'тысячи'::text;
    ELSE
      words := words || 'тысяч'::text;
    END IF;
  END IF;
  IF n >= 100 THEN
    words := words || hundreds[n / 100];
    n := n % 100;
  END IF;
  IF n >= 20 THEN
    words := words || tens[n / 10];
    n := n % 10;
  END IF;
  IF n > 0 THEN
    words := words || ones[n];
  END IF;
  RETURN CASE WHEN p_value < 0 THEN 'минус ' ELSE '' END || array_to_string(words, ' ');
END
$$;

-- The social and psychological make-up of the intake of an admission year
-- (report 33): the admitted applicants (isstudent <> 0) counted by category,
-- family, social status, education and sex, with their share of the intake.
CREATE OR REPLACE FUNCTION xp_fill_report_33(p_year integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  total integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_33;
  CREATE TEMPORARY TABLE tmp_report_33 (section_no integer, section text, characteristic text, amount integer,
                                        percent numeric);
  SELECT count(*) INTO total FROM xp_applicant WHERE isstudent <> 0 AND studyyear = p_year;
  INSERT INTO tmp_report_33 (section_no, section, characteristic, amount, percent)
  SELECT s.no, s.title, s.value, count(*)::integer, round(100.0 * count(*) / greatest(total, 1), 1)
    FROM xp_applicant a
   CROSS JOIN LATERAL (VALUES (1, 'Категория кандидатов', COALESCE(NULLIF(a.category_aplicant, ''), 'Не указано')),
                              (2, 'Состав семьи', COALESCE(NULLIF(a.category, ''), 'Не указано')),
                              (3, 'Социальное положение', COALESCE(NULLIF(a.socialstatus, ''), 'Не указано')),
                              (4, 'Образование', COALESCE(NULLIF(a.edu_level, ''), 'Не указано')),
                              (5, 'Пол', COALESCE(NULLIF(a.sex, ''), 'Не указано'))) AS s(no, title, value)
   WHERE a.isstudent <> 0 AND a.studyyear = p_year
   GROUP BY s.no, s.title, s.value;
  RETURN total;
END
$$;

-- The admission of a year by military speciality (report 50): plan,
-- applicants, admitted and refused. p_direction narrows to a training
-- direction, p_speciality to one speciality; -1 for all.
CREATE OR REPLACE FUNCTION xp_fill_report_50(p_year integer, p_direction integer, p_speciality integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_50;
  CREATE TEMPORARY TABLE tmp_report_50 AS
  SELECT COALESCE(td.training_direct, '') AS direction, COALESCE(m.shortname || ', ', '') || m.name AS speciality,
         (SELECT COALESCE(sum(rp.amount), 0) FROM receiveplan rp WHERE rp.yearid = p_year
             AND rp.militaryprofession = m.mpid)::integer AS plan,
         count(a.xp_key)::integer AS applicants,
         count(a.xp_key) FILTER (WHERE a.isstudent <> 0)::integer AS admitted,
         count(a.xp_key) FILTER (WHERE a.causefailureid > 0)::integer AS refused
    FROM xp_applicant a
    JOIN militaryprofession m ON m.mpid = a."MilitaryProfession"
    LEFT JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id
    LEFT JOIN training_directions td ON td.training_direct_id = e.training_direct_id
   WHERE a.studyyear = p_year
     AND (p_direction = -1 OR e.training_direct_id = p_direction)
     AND (p_speciality = -1 OR m.mpid = p_speciality)
   GROUP BY td.training_direct, m.mpid, m.shortname, m.name;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The analysis of an admission year (report 58) in its four cuts (kind 1
-- by category of applicant, 2 by the pre-university school, 3 by region,
-- 4 by nationality): applicants, admitted and refused per value.
CREATE OR REPLACE FUNCTION xp_fill_report_58(p_year integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_58;
  CREATE TEMPORARY TABLE tmp_report_58 AS
  SELECT c.kind, c.value AS name, count(*)::integer AS applicants,
         count(*) FILTER (WHERE a.isstudent <> 0)::integer AS admitted,
         count(*) FILTER (WHERE a.causefailureid > 0)::integer AS refused
    FROM xp_applicant a
    LEFT JOIN xp_subjects s ON s.idsubject = a.subject
    LEFT JOIN okin n ON n.idokin = a.nationality AND n.idrazdel = 3
   CROSS JOIN LATERAL (VALUES (1, COALESCE(NULLIF(a.category_aplicant, ''), 'Не указано')),
                              (2, COALESCE(NULLIF(a.school2enter, ''), 'Не указано')),
                              (3, COALESCE(s.subject, 'Не указан')),
                              (4, COALESCE(n.name, 'Не указана'))) AS c(kind, value)
   WHERE a.studyyear = p_year AND length(COALESCE(a.child_lastname, '')) > 0
   GROUP BY c.kind, c.value;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The summoned applicants (report 60): the ticked keys as they are, whatever
-- their admission year.
CREATE OR REPLACE FUNCTION xp_fill_report_60(p_year integer, p_keys integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmpr_rpt_60_temp;
  CREATE TEMPORARY TABLE tmpr_rpt_60_temp AS
  SELECT a.xp_key, Upper(a.child_lastname) || ' ' || COALESCE(a.child_firstname, '') || ' '
           || COALESCE(a.child_midname, '') AS fio,
         Upper(a.child_lastname) AS lastname, a.child_firstname AS firstname, a.child_midname AS midname,
         a.child_birth, a.post_addr, mc.name AS commissariat, xpc.name AS milstruct
    FROM xp_applicant a
    LEFT JOIN militarycommissariat mc ON mc.mcid = a.commissariat
    LEFT JOIN xp_clients xpc ON xpc.idclient = a.f_milstruct
   WHERE a.xp_key = ANY (p_keys)
   ORDER BY a.child_lastname, a.child_firstname, a.child_midname;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The change of the number of learners of an admission year (report 114) per
-- military speciality: applicants, refused, admitted, of them admitted before
-- the current school year began and within it (p_begin, p_end as the client reads them, 'dd.mm.yyyy'
-- or 'yyyy-mm-dd'; '' when there is none: no narrowing).
-- p_milprof and p_level narrow to a speciality and a programme level, 0 for all.
CREATE OR REPLACE FUNCTION xp_fill_report_114(p_year integer, p_milprof integer, p_level integer, p_begin text,
                                              p_end text)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  b date := CASE WHEN COALESCE(p_begin, '') = '' THEN NULL
                 WHEN p_begin ~ '^\d{2}\.\d{2}\.\d{4}$' THEN to_date(p_begin, 'DD.MM.YYYY') ELSE p_begin::date END;
  e date := CASE WHEN COALESCE(p_end, '') = '' THEN NULL
                 WHEN p_end ~ '^\d{2}\.\d{2}\.\d{4}$' THEN to_date(p_end, 'DD.MM.YYYY') ELSE p_end::date END;
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_114;
  CREATE TEMPORARY TABLE tmp_report_114 AS
  SELECT COALESCE(m.shortname || ', ', '') || COALESCE(m.name, 'Не указана') AS speciality,
         count(*)::integer AS applicants,
         count(*) FILTER (WHERE a.causefailureid > 0)::integer AS refused,
         count(*) FILTER (WHERE a.isstudent <> 0)::integer AS admitted,
         count(*) FILTER (WHERE a.isstudent <> 0 AND (b IS NULL OR a.date::date < b))::integer AS admitted_before,
         count(*) FILTER (WHERE a.isstudent <> 0 AND a.date::date >= b AND (e IS NULL OR a.date::date <= e))::integer
           AS admitted_in_year
    FROM xp_applicant a
    LEFT JOIN militaryprofession m ON m.mpid = a."MilitaryProfession"
   WHERE a.studyyear = p_year
     AND (p_milprof = 0 OR a."MilitaryProfession" = p_milprof)
     AND (p_level = 0 OR a.edu_program = p_level)
     AND length(COALESCE(a.child_lastname, '')) > 0
   GROUP BY m.mpid, m.shortname, m.name;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;
