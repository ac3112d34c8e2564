-- Admission: the applicants with the school they came from and their rank.
CREATE TABLE xp_applicant (
  xp_key serial PRIMARY KEY,
  lastname character varying(255),
  firstname character varying(255),
  patronymic character varying(255),
  idschool integer,
  rank integer
);
