-- The timetable: one row per lesson of a timetable variant, in a week day
-- and period, with its main group, teachers and rooms; lessons of
-- additional education; grades given in lessons.
CREATE TABLE qdm_schedule (
  sheid serial PRIMARY KEY,
  sh_var_id integer,
  day integer,
  period integer,
  extra_periods integer[],
  gid integer,
  cid integer,
  teacher_mid integer[],
  rid integer[]
);
CREATE INDEX qdm_schedule_sh_var_idx ON qdm_schedule (sh_var_id);

CREATE TABLE qdm_do_schedule (
  id serial PRIMARY KEY,
  sh_var_id integer,
  gid integer,
  lesson_date date
);

CREATE TABLE qdm_sh_grades (
  id serial PRIMARY KEY,
  sheid integer,
  mid integer,
  grade text
);

-- Settings of the timetable editor.

-- A teacher's hours with a group (or a subgroup) in one discipline and term.
CREATE TABLE xp_teacher_group_course (
  xp_key serial PRIMARY KEY,
  mid integer NOT NULL,
  cid integer NOT NULL,
  gid integer NOT NULL,
  hours numeric,
  trmid integer NOT NULL
);

CREATE INDEX xp_teacher_group_course_mid_idx ON xp_teacher_group_course (mid);

CREATE INDEX xp_teacher_group_course_trmid_idx ON xp_teacher_group_course (trmid);
