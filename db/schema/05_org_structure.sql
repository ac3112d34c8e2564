-- Reference books of the institution.

-- Institution vocabulary: a user-interface term and the institution's wording.
CREATE TABLE xp_vocabulary (
  vocabulary_id serial PRIMARY KEY,
  term character varying(255),
  interpretation character varying(255)
);
