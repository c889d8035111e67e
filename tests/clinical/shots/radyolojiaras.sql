-- The demonstration centre's radiology lines with their reporting doctor, and a radiology
-- doctor, for the pictures of the radiology search and its chart.
update TBL_ALINAN_HIZMET set DOKTOR_REF = PERSONEL_REF, ISLEMTRH = TRH where HIZMET_SINIF = 2
go
update TBL_PERSONEL set BOLUMLER = '04' where REF in (select distinct PERSONEL_REF from TBL_ALINAN_HIZMET where HIZMET_SINIF = 2)
go
