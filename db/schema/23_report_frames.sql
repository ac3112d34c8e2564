-- Signers of reports and documents.
CREATE TABLE xp_report_sign_settings (
  id serial PRIMARY KEY,
  report character varying(255),
  signmid integer,
  acceptmid integer,
  sign_statement_mid integer
);
CREATE TABLE xp_report_signatures (
  id serial PRIMARY KEY,
  report character varying(255),
  signmid integer
);
CREATE TABLE xp_report_signatures_new (
  id serial PRIMARY KEY,
  report character varying(255),
  user_mid integer
);
CREATE TABLE document_signing (
  id serial PRIMARY KEY,
  document character varying(255),
  sign_mid integer
);
