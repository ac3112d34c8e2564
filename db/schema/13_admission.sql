-- Admission: the applicants with the school they came from and their rank.
CREATE TABLE xp_applicant (
  xp_key serial PRIMARY KEY,
  lastname character varying(255),
  firstname character varying(255),
  patronymic character varying(255),
  idschool integer,
  rank integer,
  id integer DEFAULT 0,
  isstudent integer DEFAULT 0
);

-- Documents, addresses, positions and dismissals of a person (directory 0) or of an applicant (directory 1, mid holding xp_applicant.xp_key).
CREATE TABLE xp_personal_address (
  id serial PRIMARY KEY,
  mid integer,
  directory integer DEFAULT 0,
  address character varying(500),
  -- 1 where the person lives, 2 the registration address
  address_type integer,
  full_address character varying(500),
  countrycode character varying(10),
  regioncode character varying(36),
  postcode character varying(6)
);
CREATE TABLE personal_position (
  id serial PRIMARY KEY,
  mid integer,
  directory integer DEFAULT 0,
  position character varying(255)
);
CREATE TABLE personal_dismissal (
  id serial PRIMARY KEY,
  mid integer,
  directory integer DEFAULT 0,
  dismissal_date date
);
