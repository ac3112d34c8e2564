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
