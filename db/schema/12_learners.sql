-- Learners: a person is a learner while he has a row here.
CREATE TABLE students (
  mid integer NOT NULL,
  cid integer DEFAULT 0,
  cgid integer DEFAULT 0,
  registered integer DEFAULT 1,
  time_registered timestamp without time zone DEFAULT now(),
  offline_course_path character varying(255) DEFAULT ''
);
CREATE INDEX students_mid_idx ON students (mid);
