-- The question bank as the diagnostic tests read it: a question's name, text,
-- state (0 usable) and parent (null or 0 for a top-level question), its links
-- to the working programmes of a curriculum and the competences and
-- indicators each link checks.
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS q_name character varying(255);
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS question_text text;
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS status integer DEFAULT 0;
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS id_parent integer;

-- A bank question used by a working programme (curriculum_course).
CREATE TABLE curriculum_course_enroll_questions (
  id serial PRIMARY KEY,
  id_question integer NOT NULL,
  id_curriculum_course integer NOT NULL
);
CREATE INDEX curriculum_course_enroll_questions_cc_idx ON curriculum_course_enroll_questions (id_curriculum_course);
-- What a programme's question checks: curriculum_course_competences.id and
-- curriculum_course_indicators.id.
CREATE TABLE curriculum_course_question_results (
  id serial PRIMARY KEY,
  id_cc_question integer NOT NULL,
  compet_code_id integer,
  indic_code_id integer
);
CREATE INDEX curriculum_course_question_results_q_idx ON curriculum_course_question_results (id_cc_question);
