-- The question bank and the test sets made of its questions.

CREATE TABLE enroll_questions (
  id serial PRIMARY KEY,
  question text,
  score integer DEFAULT 1,
  worktime integer DEFAULT 0
);

-- A set of questions; a private set is shown to its author only.
CREATE TABLE questionset (
  id serial PRIMARY KEY,
  cid integer,
  name character varying(255),
  oid integer,
  tlid integer,
  eyid integer,
  private boolean DEFAULT false,
  author integer
);

CREATE TABLE questionset_content (
  id serial PRIMARY KEY,
  id_set integer NOT NULL,
  id_question integer NOT NULL
);
