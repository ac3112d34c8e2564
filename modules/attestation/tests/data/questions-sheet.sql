INSERT INTO tmp_answer(q_num, answer, num)
VALUES(1, 'x', 1);
INSERT INTO tmp_answer(q_num, answer, num)
VALUES(1, 'y', 3);
INSERT INTO tmp_question(course, term, tema, q_num, q_type, q_time, score, q_name, q_text, correct, num) 
VALUES('Связь Б1.О.31', 1, '1.2 Радиостанции', 5, 1, 2, 3, 'Диапазон', 'Какой диапазон?', '1;3', 1);
INSERT INTO tmp_answer(q_num, answer, num)
VALUES(2, 'Штыревая', 1);
INSERT INTO tmp_answer(q_num, answer, num)
VALUES(2, 'Рамочная', 2);
INSERT INTO tmp_question(course, term, tema, q_num, q_type, q_time, score, q_name, q_text, correct, num) 
VALUES('Связь Б1.О.31', 0, '', 6, 2, 1, 1, 'Антенны связи', 'Выберите <антенны>', '', 2);
INSERT INTO tmp_answer(q_num, answer, num)
VALUES(3, 'а', 1);
INSERT INTO tmp_question(course, term, tema, q_num, q_type, q_time, score, q_name, q_text, correct, num) 
VALUES('Нет такой дисциплины', 1, '', 7, 1, 1, 1, 'Чужой', 'Текст', '', 3);
INSERT INTO tmp_answer(q_num, answer, num)
VALUES(4, 'а', 1);
INSERT INTO tmp_question(course, term, tema, q_num, q_type, q_time, score, q_name, q_text, correct, num) 
VALUES('Связь Б1.О.31', 3, '', 2, 2, 1, 1, 'Антенны', 'Выберите <антенны>', '1', 4);