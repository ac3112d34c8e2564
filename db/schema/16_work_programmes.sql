-- Work programmes of disciplines (curriculum_course): the questions and
-- practical tasks of their attestation, the lesson topics and the hours of a
-- programme, each in a semester (tlid).
CREATE TABLE curriculum_course_attestation_questions (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  tlid integer,
  qnumber integer,
  qtext text,
  file_name character varying(255)
);

CREATE TABLE curriculum_course_attestation_tasks (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  tlid integer,
  tnumber integer,
  ttext text,
  file_name character varying(255)
);

CREATE TABLE curriculum_course_details (
  id_curriculum_course_details serial PRIMARY KEY,
  id_curriculum_course integer,
  tlid integer,
  title character varying(1024)
);

CREATE TABLE curriculum_course_questions (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  tlid integer,
  question text
);

CREATE TABLE curriculum_course_hours (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  tlid integer,
  hours numeric
);
