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
