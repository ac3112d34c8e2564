-- Admission: the applicants (candidates). A person's school and rank stay
-- for the table rules of those dictionaries; names are the record's own.
CREATE TABLE xp_applicant (
  xp_key serial PRIMARY KEY,
  idschool integer,
  rank integer,
  id integer DEFAULT 0,
  isstudent integer DEFAULT 0,
  Child_LastName character varying(500),
  Child_FirstName character varying(500),
  Child_MidName character varying(500),
  Child_Birth date,
  Sex character varying(20),
  category_aplicant character varying(500),
  Category character varying(255),
  SocialStatus character varying(255),
  studyyear integer,
  date timestamp,
  pers_file_nr character varying(5),
  number_in character varying(50),
  number_out character varying(50),
  doc_sent_date date,
  Child_Is_Docs_Sent integer DEFAULT 0,
  faculty integer,
  education_level integer,
  training_direct integer,
  "MilitaryProfession" integer,
  edu_program integer DEFAULT 0,
  basis_of_learning integer,
  group_nr integer,
  in_group_nr integer,
  state integer DEFAULT 0,
  whenarrived date,
  reason_for_not_arriving integer,
  CauseFailureID integer DEFAULT 0,
  causefailure character varying(255),
  allowed_to_surrender integer DEFAULT 0,
  included_in_competition_list integer DEFAULT 0,
  testready integer DEFAULT 0,
  ischecked integer DEFAULT 0,
  reason_for_refusal integer,
  right_to_enter integer DEFAULT 0,
  advantage_to_enter integer DEFAULT 0,
  gpp integer,
  vvk character varying(50),
  phis_pod integer,
  theoretical_part integer,
  practical_part integer,
  prof_res integer,
  Child_Mark_Russ integer,
  Child_Mark_Math integer,
  child_mark_info integer,
  child_mark_hist integer,
  child_mark_phys integer,
  child_mark_geog integer,
  child_mark_disc_01 integer,
  child_mark_disc_02 integer,
  child_mark_disc_03 integer,
  child_mark_disc_04 integer,
  child_mark_lang integer,
  child_mark_social integer,
  child_mark_chemistry integer,
  child_mark_biology integer,
  f_courses_child_mark_01 integer,
  f_courses_child_mark_02 integer,
  f_courses_child_mark_03 integer,
  f_courses_child_mark_04 integer,
  child_mark_individual_progress integer,
  grade_avg numeric,
  portfoliograde integer,
  INILA character varying(14),
  INN character varying(12),
  child_military_number character varying(50),
  MIdN character varying(50),
  RFIDID character varying(50),
  i_school_level smallint DEFAULT 0,
  i_family_ext smallint DEFAULT 0,
  i_familystatus smallint DEFAULT 0,
  i_did_before smallint DEFAULT 0,
  i_asocial smallint DEFAULT 0,
  i_believer smallint DEFAULT 0,
  i_religion smallint DEFAULT 0,
  i_wanttoserve smallint DEFAULT 0,
  i_medicalinfo integer DEFAULT 0,
  old_mid integer,
  mil_reserve boolean,
  idcountry integer,
  nationality integer,
  subject integer,
  district integer,
  commissariat integer,
  f_milstruct integer,
  Photo bytea,
  Child_Class integer,
  DocumentType integer,
  DocumentSeria character varying(4),
  DocumentNumber character varying(20),
  DocumentWhenGive date,
  DocumentWhoGive character varying(150),
  PassportIssuerEntityCode character varying(10),
  olddocumenttype integer,
  olddocumentseria character varying(20),
  olddocumentnumber character varying(20),
  olddocumentwhengive date,
  olddocumentwhogive character varying(200),
  olddocumentcodeofunit character varying(20),
  doc_passport character varying(1),
  doc_certificate character varying(1),
  doc_autobiography character varying(1),
  doc_characteristic character varying(1),
  doc_photos character varying(1),
  doc_medical character varying(1),
  doc_military_id character varying(1),
  doc_application character varying(1),
  -- the handed-in marks of the record ("1" / "0")
  doc_privbuss character varying(1),
  doc_kppo character varying(1),
  doc_ssgt character varying(1),
  doc_mvd character varying(1),
  doc_criminal character varying(1),
  valuePrivBuss integer,
  valueSSGT integer,
  haschildren integer DEFAULT 0,
  Body character varying(255),
  EnterTest1Grade integer,
  EnterTest2Grade integer,
  EnterTest3Grade integer,
  post_addr character varying(500),
  Tel_Home character varying(50),
  Tel_Work character varying(50),
  Tel_Mobile character varying(50),
  Email character varying(100),
  birthplace character varying(500),
  edu_level character varying(70),
  Child_Edu character varying(500),
  military_unit character varying(255),
  dislocation_place character varying(255),
  army_type character varying(255),
  army_position character varying(255),
  army_year_from integer,
  army_category character varying(50),
  army_VUS character varying(50),
  army_tariff_category character varying(50),
  child_military_pos character varying(255),
  officer_level_year_from integer,
  education_university_name character varying(500),
  education_preparation_specialtie_name character varying(500),
  education_army_specialtie_name character varying(500),
  contract_date date,
  contract_number character varying(50),
  contract_expire date,
  contract_term_code integer,
  contract_term_years integer,
  contract_type_code integer,
  registrationdate date,
  PECIssueDate date,
  AcademicTitle integer,
  AcademicTitleDate date,
  AcademicDegree integer,
  AcademicDegreeDate date,
  TroopsCommandNum character varying(50),
  organizationCode character varying(50),
  science_spec integer,
  MilitaryOfficeName character varying(255),
  ConscriptDate date,
  rank_assign_date date,
  rank_assign_order character varying(100),
  rank_order_date date,
  rank_signee_pos character varying(255),
  rank_signee_name character varying(255),
  qualify_code character varying(50),
  caption character varying(255),
  Child_Mark integer,
  Child_Enter_Value integer,
  Source character varying(255),
  School2Enter character varying(255),
  lawyer character varying(255),
  medic character varying(255),
  Psychologist character varying(255),
  secretaryPC character varying(255),
  EnterExam1Name character varying(255),
  EnterExam2Name character varying(255),
  EnterExam3Name character varying(255),
  EnterExam1Grade integer,
  EnterExam2Grade integer,
  EnterExam3Grade integer,
  healthstate character varying(255),
  arteduc character varying(255),
  musiceduc character varying(255),
  sporteduc character varying(255),
  othereduc character varying(255),
  Mother_LastName character varying(255),
  Mother_FirstName character varying(255),
  Mother_MidName character varying(255),
  Mother_Work character varying(500),
  Mother_Military_District integer,
  Mother_Arm character varying(255),
  Mother_Military_Rank integer,
  Mother_Military_Pos character varying(255),
  Mother_Military_Long integer,
  Mother_Military_Number character varying(50),
  Mother_Subject integer,
  Father_LastName character varying(255),
  Father_FirstName character varying(255),
  Father_MidName character varying(255),
  Father_Work character varying(500),
  Father_Military_District integer,
  Father_Arm character varying(255),
  Father_Military_Rank integer,
  Father_Military_Pos character varying(255),
  Father_Military_Long integer,
  Father_Military_Number character varying(50),
  Father_Subject integer,
  Trustee_LastName character varying(255),
  Trustee_FirstName character varying(255),
  Trustee_MidName character varying(255),
  Trustee_Work character varying(500),
  Trustee_Military_District integer,
  Trustee_Arm character varying(255),
  Trustee_Military_Rank integer,
  Trustee_Military_Pos character varying(255),
  Trustee_Military_Long integer,
  Trustee_Military_Number character varying(50),
  Trustee_Subject integer,
  mother_birthdate date,
  father_birthdate date,
  -- the country as the learner import's file names it, and the parents'
  -- address assembled by the applicant import
  country character varying(255),
  parents_addr character varying(1000)
);
CREATE INDEX xp_applicant_studyyear_idx ON xp_applicant (studyyear);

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
  postcode character varying(6),
  areacode character varying(36),
  citycode character varying(36),
  placecode character varying(36),
  plancode character varying(36),
  streetcode character varying(36),
  aoid character varying(36),
  housenumber character varying(20),
  buildingnumber character varying(20),
  apartmentnumber character varying(20)
);
CREATE TABLE personal_position (
  id serial PRIMARY KEY,
  mid integer,
  directory integer DEFAULT 0,
  position character varying(255),
  vus_officer character varying(50),
  vus_pss character varying(50),
  code_officer character varying(50),
  code_pss character varying(50),
  parenthesis character varying(50),
  extra_code_officer character varying(50),
  extra_code_pss character varying(50),
  extra_parenthesis character varying(50),
  "positionMilitaryRank" character varying(100),
  "wageCategoryCode" character varying(20),
  "PositionNameOrder" character varying(500),
  "PositionNameOrderDate" date,
  "PositionNameSignatoryPosition" character varying(255),
  "PositionNameSignatoryName" character varying(255),
  "orderSignatoryMilitaryRank" character varying(100),
  "takingOfficeDate" date,
  "officeOrderDate" date,
  "officeOrderNumber" character varying(50)
);
CREATE TABLE personal_dismissal (
  id serial PRIMARY KEY,
  mid integer,
  directory integer DEFAULT 0,
  dismissal_date date,
  "dismissalGrounds" character varying(255),
  "orderSignatoryMilitaryRank" character varying(100),
  "orderDate" date,
  "orderNumber" character varying(50),
  "orderSignatoryName" character varying(255),
  "dismissalDate" date,
  "officeOrderDate" date,
  "officeOrderNumber" character varying(50),
  "militaryCommissariatName" character varying(255),
  "orderSignatoryPosition" character varying(255)
);

-- Admission plans: places of one admission year for one military profession
-- (NULL for a plan on a direction alone) or one direction, within one period.
CREATE TABLE receiveplan (
  planid serial PRIMARY KEY,
  yearid integer,
  date_start date,
  date_finish date,
  militaryprofession integer,
  edudirection integer,
  amount integer DEFAULT 0,
  amount_female integer DEFAULT 0,
  amount_foreign integer DEFAULT 0,
  amount_quota integer DEFAULT 0,
  -- svo_codes of section '790002': the basis of training
  edu_funde_id integer,
  idfaculty integer DEFAULT 0
);
CREATE INDEX receiveplan_yearid_idx ON receiveplan (yearid);

-- The minimum grades of a plan.
CREATE TABLE receive_pass_grade (
  planid integer PRIMARY KEY,
  russ_pass integer,
  math_pass integer,
  phys_pass integer,
  geog_pass integer,
  info_pass integer,
  hist_pass integer,
  lang_pass integer,
  social_pass integer,
  chemistry_pass integer,
  biology_pass integer,
  pass_course1 integer,
  pass_course2 integer,
  pass_course3 integer,
  pass_course4 integer,
  pass1 integer,
  pass2 integer,
  pass3 integer,
  pass4 integer,
  -- '1' an additional entrance test, '0' not
  dvi1 character varying(1),
  dvi2 character varying(1),
  dvi3 character varying(1),
  dvi4 character varying(1),
  prof_course1 integer,
  prof_course2 integer
);

-- Rows of a plan by code: 0 to 22 the complex tactical task of the pass-grade
-- form, 100 to 103 the entrance-discipline blocks of the campaign editor.
CREATE TABLE receive_pass_grade_hs (
  id serial PRIMARY KEY,
  planid integer NOT NULL,
  taghs integer NOT NULL,
  disc_type integer DEFAULT 0,
  val_min integer DEFAULT 0,
  val_max integer DEFAULT 0,
  is_specialized boolean DEFAULT false
);
CREATE INDEX receive_pass_grade_hs_planid_idx ON receive_pass_grade_hs (planid);

-- Rights to admission without competition, and the advantages at admission
-- (archive 1: no longer offered, still shown for the applicants holding it).
CREATE TABLE right_to_enter (
  id_right serial PRIMARY KEY,
  name_right character varying(500)
);
CREATE TABLE advantage_to_enter (
  id_advantage serial PRIMARY KEY,
  name_advantage character varying(1000),
  archive integer DEFAULT 0
);
CREATE TABLE applicant_advantage (
  id_advantage serial PRIMARY KEY,
  name_advantage character varying(1000),
  archive integer DEFAULT 0
);

-- Results of the professional competence check the suitability page offers.
CREATE TABLE xp_applicant_prof_competence_result (
  id serial PRIMARY KEY,
  long_value character varying(255)
);

-- Refusal reasons of an applicant (svo_codes of section '790034').
CREATE TABLE applicant_failure (
  xp_app integer NOT NULL,
  failure_id integer NOT NULL
);
CREATE INDEX applicant_failure_xp_app_idx ON applicant_failure (xp_app);

-- The officers' selection grades of an applicant by row tag (-1 to -4 the
-- theoretical, -11 to -14 the practical part of the complex tactical task).
CREATE TABLE xp_applicant_HS_grades (
  id serial PRIMARY KEY,
  xp_key integer NOT NULL,
  tag integer NOT NULL,
  grade integer
);
CREATE INDEX xp_applicant_hs_grades_xp_key_idx ON xp_applicant_HS_grades (xp_key);

-- The foreign languages of an applicant (mid holds xp_applicant.xp_key).
CREATE TABLE xp_applicant_file_lang (
  xp_pf_l_id serial PRIMARY KEY,
  mid integer NOT NULL,
  course_name character varying(255)
);
CREATE INDEX xp_applicant_file_lang_mid_idx ON xp_applicant_file_lang (mid);

-- The privileges of an applicant or of a member of the family.
CREATE TABLE xp_applicant_file_privilege (
  xp_pf_pp serial PRIMARY KEY,
  mid integer NOT NULL,
  PrivilegeCode character varying(20),
  PrivilegeName character varying(500),
  Privilege_xp_fm_id integer,
  Privilege_family character varying(255),
  Additional character varying(255)
);
CREATE INDEX xp_applicant_file_privilege_mid_idx ON xp_applicant_file_privilege (mid);

-- The family of an applicant, as the privilege dialog lists it.
CREATE TABLE xp_applicant_file_family (
  xp_fm_id serial PRIMARY KEY,
  mid integer NOT NULL,
  RelationShip character varying(100),
  LastName character varying(255),
  FirstName character varying(255),
  Patronymic character varying(255)
);
CREATE INDEX xp_applicant_file_family_mid_idx ON xp_applicant_file_family (mid);

-- Documents an applicant still owes: DocType 0 for admission, 1 for the medical board.
CREATE TABLE xp_applicant_need_docs (
  xp_key serial PRIMARY KEY,
  idApplicant integer NOT NULL,
  DocType integer NOT NULL DEFAULT 0,
  DocName character varying(100),
  Description character varying(500)
);
CREATE INDEX xp_applicant_need_docs_app_idx ON xp_applicant_need_docs (idApplicant, DocType);

-- The anthropometric parameters and an applicant's values of them.
CREATE TABLE xp_antro (
  idAntro integer PRIMARY KEY,
  AntroName character varying(100)
);
CREATE TABLE xp_applicant_antro (
  xp_key serial PRIMARY KEY,
  idApplicant integer NOT NULL,
  idAntro integer NOT NULL,
  value character varying(20)
);
CREATE INDEX xp_applicant_antro_app_idx ON xp_applicant_antro (idApplicant);

-- The suitability conclusion of an applicant, one row each.
CREATE TABLE xp_applicant_prof_competence (
  id serial PRIMARY KEY,
  applicant integer NOT NULL UNIQUE,
  "date" timestamp,
  prof_competence_result_id integer,
  category integer
);

-- An applicant's education, service record, awards and other relatives,
-- copied from a person's personal file and carried into the learner's at
-- enrolment (mid holds the applicant key).
CREATE TABLE xp_applicant_edu_osn (
  xp_key serial PRIMARY KEY,
  mid integer NOT NULL,
  obrokin integer,
  aftervuzokin integer,
  name character varying(500),
  docname character varying(100),
  docseries character varying(100),
  docnum character varying(100),
  docissuedate date,
  enddate date,
  specnum character varying(50),
  specname character varying(500),
  profnum character varying(50),
  profname character varying(255),
  startdate date,
  "AcademicDegree" integer,
  "AcademicDegreeDate" date,
  okso integer,
  science_spec integer
);
CREATE INDEX xp_applicant_edu_osn_mid_idx ON xp_applicant_edu_osn (mid);
CREATE TABLE xp_applicant_stag (
  xp_key serial PRIMARY KEY,
  mid integer NOT NULL,
  name character varying(255),
  osnovanie character varying(255),
  isped integer DEFAULT 0,
  ismo integer DEFAULT 0,
  datebeginstag date,
  dateendstag date,
  post character varying(255),
  oklad numeric,
  structpodr character varying(255),
  fire_reason integer DEFAULT 0,
  linked_move integer,
  sdid integer,
  positionid integer,
  idorder integer,
  is_overlay boolean DEFAULT false,
  isscience integer DEFAULT 0,
  ispedscience integer DEFAULT 0
);
CREATE INDEX xp_applicant_stag_mid_idx ON xp_applicant_stag (mid);
CREATE TABLE xp_applicant_awards (
  xp_key serial PRIMARY KEY,
  mid integer NOT NULL,
  name character varying(1000),
  docdate date,
  docname character varying(255),
  docnum character varying(255),
  idokin integer,
  okin_group character varying(50),
  president_code character varying(50),
  reason character varying(1000),
  idawardkind integer
);
CREATE INDEX xp_applicant_awards_mid_idx ON xp_applicant_awards (mid);
CREATE TABLE xp_applicant_family (
  xp_fm_id serial PRIMARY KEY,
  mid integer NOT NULL,
  firstname character varying(100),
  lastname character varying(100),
  patronymic character varying(100),
  birthday date,
  isdead integer DEFAULT 0,
  ethnicity character varying(100),
  relationship character varying(100),
  workplace character varying(1000),
  education character varying(100),
  speciality character varying(100),
  isperish integer DEFAULT 0,
  militarydistrict character varying(150),
  militarybranch character varying(100),
  militaryunitnumber character varying(50),
  militaryrank character varying(255),
  vysluga character varying(100),
  subjectfederation character varying(200),
  uvolen integer DEFAULT 0,
  socialstatus character varying(100),
  cellular character varying(50),
  homephone character varying(50),
  workphone character varying(50),
  emailforevents character varying(255),
  comments character varying(1000),
  militarydistrict2 character varying(150),
  idmarriage integer,
  nationality integer,
  maidenname character varying(100),
  burialplace character varying(255)
);
CREATE INDEX xp_applicant_family_mid_idx ON xp_applicant_family (mid);
